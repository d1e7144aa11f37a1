/*
 * Adds the scene's camera shots and the motion of its interface. BuildCameras turns layout entries
 * into inactive cameras and registers them with a CameraTutorial on the managers object.
 * BuildPresentation decorates panels, buttons and price labels that other builders have already
 * created, so whatever is made after it stays undecorated. The two are separate because they
 * belong at opposite ends of the scene's construction.
 */
#include "scenes/PresentationFeature.h"

#include <limits>
#include <string>

#include "core/UIManager.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/TableUnlock.h"
#include "growth/ExtendRestaurant.h"
#include "platform/JsonRead.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/PlayerStats.h"
#include "presentation/camera/CameraOffsetChange.h"
#include "presentation/camera/CameraTutorial.h"
#include "presentation/ui/ButtonShine.h"
#include "presentation/ui/CravelinUIButtonNextLevel.h"
#include "presentation/ui/CravelinUIButtonReloadLevel.h"
#include "presentation/ui/DragGestures.h"
#include "presentation/ui/EnterAnimation.h"
#include "presentation/ui/ExitAnimation.h"
#include "presentation/ui/HideOnGlobalMouseClick.h"
#include "presentation/ui/LoadingScreenDisolve.h"
#include "presentation/ui/LookAtCamera.h"
#include "presentation/ui/UIRotator.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// Over the follow camera (10), under the world map's (20).
constexpr int kShotPriority = 15;
constexpr float kDefaultShotSeconds = 2.0f;
constexpr engine::Vector2 kButtonSize{360.0f, 140.0f};

// The tutorial's shots; a scene has those its layout places.
constexpr const char* kShotNames[] = {
    "FirstTableCamera",   "FirstExtendPart",      "FirstWaiter",
    "FoodMenuArea",       "FoosballArea",         "CafeArea",
    "SushiArea",          "UpgradeArea",          "DecorationArea",
    "MapStationArea",     "PortalArea",           "ResourceSupplyArea",
    "BurgerResourceArea", "SandwichResourceArea", "ResourceCarrierArea",
};

// An inactive camera at the layout entry's placement.
engine::GameObject* ShotCamera(const SceneLayout& layout, const std::string& name,
                               engine::Transform* parent) {
    engine::GameObject* object = layout.Place(name, parent);
    object->AddComponent<engine::Camera>()->priority = kShotPriority;
    // While active, its priority of 15 would outrank the follow camera's 10, so it has to start
    // switched off.
    object->SetActive(false);
    return object;
}

// The entry's "waitTime", or the default when it is absent or no usable positive number.
float ShotSeconds(const SceneLayout& layout, const std::string& name) {
    const nlohmann::json& entry = layout.Entry(name);
    if (!entry.is_object() || !entry.contains("waitTime") || !entry["waitTime"].is_number())
        return kDefaultShotSeconds;
    // Read as a double so that the range is checked before narrowing: 1e300 is a valid json number
    // but does not fit a float, and converting it would be undefined. That value, 0 and -1 all
    // give the default of 2 seconds, while 3.5 is kept.
    const double seconds = engine::json::Get<double>(entry["waitTime"]);
    const bool usable = seconds > 0.0 && seconds <= std::numeric_limits<float>::max();
    return usable ? static_cast<float>(seconds) : kDefaultShotSeconds;
}

// Pops in when shown, shrinks out when hidden.
void AddPanelMotion(engine::GameObject* panel) {
    panel->AddComponent<EnterAnimation>()->animationStyle = EnterAnimation::AnimationStyle::PopUp;
    panel->AddComponent<ExitAnimation>();
}

// Each panel is optional: a missing one is skipped together with its components and button, and
// the others are still set up.
void BuildStatePanels(UIManager& ui) {
    if (engine::GameObject* win = ui.winUI.Get()) {
        AddPanelMotion(win);
        auto* next = win->AddComponent<CravelinUIButtonNextLevel>();
        next->button = UiButton("NextLevelButton", win->transform, {0.0f, -400.0f}, kButtonSize);
    }
    if (engine::GameObject* lost = ui.lostUI.Get()) {
        AddPanelMotion(lost);
        auto* reload = lost->AddComponent<CravelinUIButtonReloadLevel>();
        reload->button =
            UiButton("ReloadLevelButton", lost->transform, {0.0f, -400.0f}, kButtonSize);
    }
    if (engine::GameObject* hint = ui.dragGesture.Get()) {
        hint->AddComponent<DragGestures>();
        hint->AddComponent<HideOnGlobalMouseClick>();
    }
}

void BuildHudMotion(GameplayScene& scene) {
    engine::Transform* hud = scene.hud->transform;
    // A HUD without a map button simply gets no shine.
    if (engine::Transform* button = hud->Find("MapButton")) {
        engine::GameObject* mapButton = button->gameObject;
        engine::GameObject* shine =
            UiObject("Shine", mapButton->transform, {-150.0f, 0.0f}, {40.0f, 140.0f});
        // The strip lies over the button and would otherwise intercept its touches.
        shine->AddComponent<engine::Image>()->raycastTarget = false;
        mapButton->AddComponent<ButtonShine>()->shineImage = shine;
    }

    // The cover over the first second, with its spinner.
    engine::GameObject* cover = UiObject("LoadingPanel", hud, {0.0f, 0.0f}, {1080.0f, 1920.0f});
    cover->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 1};
    engine::GameObject* spinner =
        UiObject("LoadingSpinner", cover->transform, {0.0f, 0.0f}, {160.0f, 160.0f});
    spinner->AddComponent<engine::Image>()->sprite = "loading_spinner";
    spinner->AddComponent<UIRotator>()->rotateSpeed = 1.0f;
    // Sits on the HUD and not on the cover, so it keeps running when the cover is switched off.
    scene.hud->AddComponent<LoadingScreenDisolve>()->loadingPanel = cover;
}

// Ignores an unset label and one that already has the component, so a label reached twice does not
// get a second LookAtCamera.
void FaceCamera(const engine::Ref<engine::Text>& label) {
    if (label && !label->GetComponent<LookAtCamera>())
        label->gameObject->AddComponent<LookAtCamera>();
}

// The searches include inactive objects, because tiles and pads that are still hidden need labels
// facing the camera once they appear.
void BuildPriceLabels() {
    for (TableUnlock* tile : engine::FindObjectsOfType<TableUnlock>(true))
        FaceCamera(tile->scoreText);
    for (ExtendRestaurant* pad : engine::FindObjectsOfType<ExtendRestaurant>(true))
        FaceCamera(pad->priceText);
    for (NewPlatformUnlock* tile : engine::FindObjectsOfType<NewPlatformUnlock>(true))
        FaceCamera(tile->priceText);
}

}  // namespace

void BuildCameras(GameplayScene& scene) {
    const SceneLayout& layout = scene.layout;
    engine::GameObject* root = engine::GameObject::Create("Cameras");
    auto* shots = scene.managers->AddComponent<CameraTutorial>();
    // The shots are registered in the order of kShotNames, whatever order the layout lists them
    // in.
    for (const char* name : kShotNames) {
        if (!layout.Has(name)) continue;
        shots->tutorialTargets.push_back(
            {name, ShotCamera(layout, name, root->transform), ShotSeconds(layout, name)});
    }
    // Kept apart from the tutorial targets and stored without a wait time, so a "waitTime" in this
    // entry has no effect here.
    if (layout.Has("WaiterCamera"))
        shots->waiterCam = ShotCamera(layout, "WaiterCamera", root->transform);

    auto* offsets = scene.managers->AddComponent<CameraOffsetChange>();
    offsets->player = scene.player->transform;
    offsets->cam = scene.mainCamera->GetComponent<engine::Camera>();
}

void BuildPresentation(GameplayScene& scene) {
    // PlayerStats is filled here, not created, so it must already be on the managers object.
    PlayerStats* stats = scene.managers->GetComponent<PlayerStats>();
    // The index is cast straight to the enum, which is right only while PlatformType counts up
    // from zero without gaps and in the order of its names. Platforms whose names begin with
    // "Rival" are left out, so a new rival platform needs that prefix to stay out of the player's
    // list.
    for (std::size_t i = 0; i < EnumNames<PlatformType>::names.size(); ++i)
        if (!EnumNames<PlatformType>::names[i].starts_with("Rival"))
            stats->playerPlatforms.push_back(static_cast<PlatformType>(i));
    BuildStatePanels(*scene.ui);
    BuildHudMotion(scene);
    BuildPriceLabels();
}

}  // namespace scenes
