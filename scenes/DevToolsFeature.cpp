/*
 * Builds two developer panels, one that triggers game actions such as unlocks and one with camera
 * sliders and green-screen toggles. Each panel carries its own manager component, and tables of
 * member pointers connect the controls to that manager's fields and methods. BuildDevTools adds
 * the HUD buttons that open the panels and a falling-ad object, then hands them all to a
 * DevBuildManager as one set, with developer mode off. Platforms and unlock pads are looked up by
 * type during the build, so they must already be in the scene.
 */
#include "scenes/DevToolsFeature.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/Platform.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "presentation/devtools/CreativeModeManager.h"
#include "presentation/devtools/DevBuildManager.h"
#include "presentation/devtools/FallingAd.h"
#include "presentation/devtools/HackModeManager.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

constexpr engine::Vector2 kPanelSize{900.0f, 1500.0f};
constexpr engine::Vector2 kRowButton{260.0f, 90.0f};
constexpr float kCaptureOffsetRange = 20.0f;  // world units either way
constexpr float kCaptureAngleRange = 180.0f;  // degrees either way

engine::GameObject* Panel(const std::string& name, engine::Transform* parent) {
    engine::GameObject* panel = UiObject(name, parent, {0.0f, 0.0f}, kPanelSize);
    panel->AddComponent<engine::Image>()->sprite = "panel_background";
    return panel;
}

// Callers add their listeners after this returns, so setting up a slider triggers none of their
// actions.
engine::Slider* MakeSlider(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                           float min, float max, bool whole) {
    auto* slider = UiObject(name, parent, at, {500.0f, 60.0f})->AddComponent<engine::Slider>();
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    slider->SetWholeNumbers(whole);
    // Set after the limits, so the value is placed in the final range. Zero lies inside each range
    // used here: 0 to 2, -180 to 180 and -20 to 20.
    slider->SetValueWithoutNotify(0.0f);
    return slider;
}

engine::Toggle* MakeToggle(const std::string& name, engine::Transform* parent, engine::Vector2 at) {
    return UiObject(name, parent, at, {260.0f, 80.0f})->AddComponent<engine::Toggle>();
}

// Finds the first object of type T with the given platform type, or null if there is none. T needs
// a platformType member. Inactive objects count too, so platforms not yet bought are found.
template <class T>
T* FirstOfType(PlatformType type) {
    for (T* candidate : engine::FindObjectsOfType<T>(true))
        if (candidate->platformType == type) return candidate;
    return nullptr;
}

// Turns a platform that was not found into a null object, so the panel can be built for a scene
// that lacks some of them.
engine::GameObject* PlatformObject(PlatformType type) {
    Platform* platform = FirstOfType<Platform>(type);
    return platform ? platform->gameObject : nullptr;
}

// Builds the action panel and returns its manager. The panel is switched off before the component
// is added, so the component does not wake until the panel is first shown, by which time its
// fields are set.
HackModeManager* BuildHackPanel(GameplayScene& scene, engine::Transform* parent) {
    engine::GameObject* panel = Panel("HackModePanel", parent);
    panel->SetActive(false);
    auto* hack = panel->AddComponent<HackModeManager>();
    hack->hackModePanel = panel;
    hack->player = scene.player;
    engine::Transform* p = panel->transform;

    // Pairs a field of the manager with the platform whose unlock pad belongs in it, so one loop
    // can do all the lookups.
    struct Pad {
        engine::Ref<NewPlatformUnlock> HackModeManager::*field;
        PlatformType type;
    };
    for (const Pad& pad : {Pad{&HackModeManager::cafePlatformUnlock, PlatformType::Cafe},
                           Pad{&HackModeManager::sushiPlatformUnlock, PlatformType::Sushi},
                           Pad{&HackModeManager::pizzaPlatformUnlock, PlatformType::Pizza},
                           Pad{&HackModeManager::fishPlatformUnlock, PlatformType::Fish},
                           Pad{&HackModeManager::veganPlatformUnlock, PlatformType::Vegan},
                           Pad{&HackModeManager::bakeryPlatformUnlock, PlatformType::Bakery},
                           Pad{&HackModeManager::cafe2PlatformUnlock, PlatformType::Cafe2}})
        hack->*pad.field = FirstOfType<NewPlatformUnlock>(pad.type);

    // The same scheme for the platform objects. Burger, BBQ and Wine appear only in this table,
    // because the manager is given no unlock pad for them.
    struct Place {
        engine::Ref<engine::GameObject> HackModeManager::*field;
        PlatformType type;
    };
    for (const Place& place : {Place{&HackModeManager::burgerPlatform, PlatformType::Burger},
                               Place{&HackModeManager::cafePlatform, PlatformType::Cafe},
                               Place{&HackModeManager::sushiPlatform, PlatformType::Sushi},
                               Place{&HackModeManager::pizzaPlatform, PlatformType::Pizza},
                               Place{&HackModeManager::bbqPlatform, PlatformType::BBQ},
                               Place{&HackModeManager::fishPlatform, PlatformType::Fish},
                               Place{&HackModeManager::veganPlatform, PlatformType::Vegan},
                               Place{&HackModeManager::winePlatform, PlatformType::Wine},
                               Place{&HackModeManager::bakeryPlatform, PlatformType::Bakery},
                               Place{&HackModeManager::cafe2Platform, PlatformType::Cafe2}})
        hack->*place.field = PlatformObject(place.type);

    // Whole numbers from 0 to 2 leave three stops. The listener drops the new value, as the
    // manager has the slider itself in timeSlider; the two toggles below work the same way.
    engine::Slider* time = MakeSlider("TimeSlider", p, {0.0f, 650.0f}, 0.0f, 2.0f, true);
    time->onValueChanged.AddListener(hack, [hack](float) { hack->TimeSliderOnChange(); });
    hack->timeSlider = time;
    engine::Toggle* money = MakeToggle("UnlimitedMoneyToggle", p, {-200.0f, 550.0f});
    money->onValueChanged.AddListener(hack, [hack](bool) { hack->UnlimitedMoney(); });
    hack->unlimitedMoneyToggle = money;
    engine::Toggle* ghost = MakeToggle("GhostModeToggle", p, {200.0f, 550.0f});
    ghost->onValueChanged.AddListener(hack, [hack](bool) { hack->GhostMode(); });
    hack->ghostModeToggle = ghost;

    // A grid of three columns; each button named after its action.
    struct Action {
        // Also names the button's object, with "Button" added: "UnlockCafe" becomes
        // "UnlockCafeButton".
        const char* name;
        void (HackModeManager::*action)();
        // Null for an action whose button the manager does not keep.
        engine::Ref<engine::Button> HackModeManager::*field;
    };
    const Action actions[] = {
        {"UnlockCafe", &HackModeManager::UnlockCafe, &HackModeManager::cafeUnlockButton},
        {"UnlockSushi", &HackModeManager::UnlockSushi, &HackModeManager::sushiUnlockButton},
        {"UnlockPizza", &HackModeManager::UnlockPizza, &HackModeManager::pizzaUnlockButton},
        {"AddWaiterBurger", &HackModeManager::AddWaiterBurger, nullptr},
        {"AddWaiterCafe", &HackModeManager::AddWaiterCafe, &HackModeManager::cafeWaiterButton},
        {"AddWaiterSushi", &HackModeManager::AddWaiterSushi, &HackModeManager::sushiWaiterButton},
        {"AddWaiterPizza", &HackModeManager::AddWaiterPizza, &HackModeManager::pizzaWaiterButton},
        {"UnlockTablesBurger", &HackModeManager::UnlockTablesBurger, nullptr},
        {"UnlockTablesCafe", &HackModeManager::UnlockTablesCafe,
         &HackModeManager::cafeTablesButton},
        {"UnlockTablesSushi", &HackModeManager::UnlockTablesSushi,
         &HackModeManager::sushiTablesButton},
        {"UnlockTablesPizza", &HackModeManager::UnlockTablesPizza,
         &HackModeManager::pizzaTablesButton},
        {"ExtendBurger", &HackModeManager::ExtendBurger, nullptr},
        {"ExtendCafe", &HackModeManager::ExtendCafe, &HackModeManager::cafeExtendButton},
        {"ExtendSushi", &HackModeManager::ExtendSushi, &HackModeManager::sushiExtendButton},
        {"ExtendPizza", &HackModeManager::ExtendPizza, &HackModeManager::pizzaExtendButton},
        {"SkipTutorial", &HackModeManager::SkipTutorial, nullptr},
        {"UpdateRemote", &HackModeManager::UpdateRemote, nullptr},
        {"Close", &HackModeManager::ClosePanel, nullptr},
    };
    int i = 0;
    for (const Action& row : actions) {
        // The remainder picks the column and the quotient the row: i = 4 gives column 1 and row 1,
        // so (0, 320). The 18 actions fill six rows, the last at y -120, well above the reset
        // buttons at -650.
        const engine::Vector2 at{-290.0f + 290.0f * static_cast<float>(i % 3),
                                 430.0f - 110.0f * static_cast<float>(i / 3)};
        engine::Button* button = UiButton(std::string(row.name) + "Button", p, at, kRowButton);
        // Copied out because the listener outlives this function, while the actions array and the
        // row reference do not.
        const auto action = row.action;
        button->onClick.AddListener(hack, [hack, action] { (hack->*action)(); });
        // Tests the member pointer, not the button: a null one must not be dereferenced, and the
        // button works without being stored.
        if (row.field) hack->*row.field = button;
        ++i;
    }
    // Resetting takes two buttons, one calling ResetGame and the other ResetGameConfirm. Both are
    // stored as objects, not as Button components, so the manager can show and hide them whole.
    engine::Button* reset = UiButton("ResetGameButton", p, {-200.0f, -650.0f}, kRowButton);
    reset->onClick.AddListener(hack, [hack] { hack->ResetGame(); });
    hack->resetGameButton = reset->gameObject;
    engine::Button* confirm = UiButton("ResetGameConfirmButton", p, {200.0f, -650.0f}, kRowButton);
    confirm->onClick.AddListener(hack, [hack] { hack->ResetGameConfirm(); });
    hack->resetGameConfirmButton = confirm->gameObject;
    // Hidden at the start, so a single press on the panel cannot reach the confirming step.
    confirm->gameObject->SetActive(false);
    return hack;
}

// Builds the capture panel in the same way as the action panel: switched off first, then given its
// manager. The caller still has to fill in the two HUD buttons.
CreativeModeManager* BuildCapturePanel(GameplayScene& scene, engine::Transform* parent) {
    engine::GameObject* panel = Panel("CreativeModePanel", parent);
    panel->SetActive(false);
    auto* capture = panel->AddComponent<CreativeModeManager>();
    capture->creativeModePanel = panel;
    // Without a main camera the cam field keeps its default.
    if (scene.mainCamera) capture->cam = scene.mainCamera->GetComponent<engine::Camera>();
    engine::Transform* p = panel->transform;

    struct Axis {
        const char* name;
        engine::Ref<engine::Slider> CreativeModeManager::*field;
        float range;
    };
    // Three angles and three offsets; the range is the reach in either direction, so each slider
    // has zero, meaning no change, in its middle.
    const Axis axes[] = {
        {"RotationXSlider", &CreativeModeManager::rotationXSlider, kCaptureAngleRange},
        {"RotationYSlider", &CreativeModeManager::rotationYSlider, kCaptureAngleRange},
        {"RotationZSlider", &CreativeModeManager::rotationZSlider, kCaptureAngleRange},
        {"PositionXSlider", &CreativeModeManager::positionXSlider, kCaptureOffsetRange},
        {"PositionYSlider", &CreativeModeManager::positionYSlider, kCaptureOffsetRange},
        {"PositionZSlider", &CreativeModeManager::positionZSlider, kCaptureOffsetRange},
    };
    // The six sliders run from y 550 down to 50 in steps of 100, which leaves room for the value
    // texts at -60 and -140.
    float y = 550.0f;
    for (const Axis& axis : axes) {
        capture->*axis.field = MakeSlider(axis.name, p, {0.0f, y}, -axis.range, axis.range, false);
        y -= 100.0f;
    }
    // Both tuples must have exactly the same type for this list to compile, so the two fields have
    // to share one member type.
    for (const auto& [name, field, at] :
         {std::tuple{"RotationValues", &CreativeModeManager::rotationValues, -60.0f},
          std::tuple{"PositionValues", &CreativeModeManager::positionValues, -140.0f}})
        capture->*field =
            UiObject(name, p, {0.0f, at}, {600.0f, 70.0f})->AddComponent<engine::Text>();

    engine::Toggle* floors = MakeToggle("FloorGreenScreenToggle", p, {-200.0f, -260.0f});
    // Unlike the toggles of the other panel, these pass the new state on, because the manager is
    // not given the toggles themselves.
    floors->onValueChanged.AddListener(capture,
                                       [capture](bool on) { capture->ToggleFloorGreenScreen(on); });
    engine::Toggle* ground = MakeToggle("EnvironmentGreenScreenToggle", p, {200.0f, -260.0f});
    ground->onValueChanged.AddListener(
        capture, [capture](bool on) { capture->ToggleEnvironmentGreenScreen(on); });
    UiButton("CloseButton", p, {380.0f, 700.0f}, {100.0f, 100.0f})
        ->onClick.AddListener(capture, [capture] { capture->ClosePanel(); });

    // One green material serves twice, as the plain green-screen material and inside the floor
    // decoration below, so a change to its colour shows in both.
    auto green = std::make_shared<engine::Material>();
    green->name = "GreenScreen";
    green->color = {0.0f, 1.0f, 0.0f, 1.0f};
    capture->greenScreenMaterial = green;
    // Made in code and never added to a catalogue here, so the shop panels do not list it.
    auto floor = std::make_shared<FloorDecorationObject>();
    floor->floorMaterial = green;
    capture->greenScreenFloorDecoration = floor;

    // The ground around the restaurants, keyed out with the floors.
    engine::GameObject* environment = engine::GameObject::Create("EnvironmentFloor");
    auto* renderer = environment->AddComponent<engine::MeshRenderer>();
    // The ground has a material of its own, so it does not start out green.
    auto groundMaterial = std::make_shared<engine::Material>();
    groundMaterial->name = "Environment";
    renderer->SetSharedMaterial(groundMaterial);
    capture->environmentFloor = environment;
    return capture;
}

}  // namespace

// The panels come before the HUD buttons, because the button listeners capture the managers that
// the panel builders return.
void BuildDevTools(GameplayScene& scene) {
    engine::Transform* hud = scene.hud->transform;
    // The panels live in a group so that showing the tools does not open them.
    engine::GameObject* panels = UiObject("DevModePanels", hud, {0.0f, 0.0f}, kPanelSize);
    HackModeManager* hack = BuildHackPanel(scene, panels->transform);
    CreativeModeManager* capture = BuildCapturePanel(scene, panels->transform);

    engine::Button* hackButton =
        UiButton("HackModeButton", hud, {-450.0f, 280.0f}, {120.0f, 120.0f});
    hackButton->onClick.AddListener(hack, [hack] { hack->OpenPanel(); });
    engine::Button* captureButton =
        UiButton("CreativeModeButton", hud, {-450.0f, 140.0f}, {120.0f, 120.0f});
    captureButton->onClick.AddListener(capture, [capture] { capture->OpenPanel(); });
    // The capture manager receives both HUD buttons, not only the one that opens it.
    capture->hackModeButton = hackButton->gameObject;
    capture->creativeModeButton = captureButton->gameObject;

    engine::GameObject* drop = engine::GameObject::Create("FallingAd", scene.managers->transform);
    drop->AddComponent<FallingAd>()->playerObj = scene.player;

    auto* dev = scene.managers->AddComponent<DevBuildManager>();
    // A new developer object has to join this list to be shown or hidden with the others.
    dev->devModeObjects = {panels, hackButton->gameObject, captureButton->gameObject, drop};
    // Shown only when the remote list names this build.
    dev->enableDevMode = false;
}

}  // namespace scenes
