/*
 * Prepares the map part of the tutorial by creating or finding scene objects and storing them in
 * the Tutorial's fields. BuildMapTutorial drives the helpers: camera points come first, then the
 * button highlights, then the lands and kiosks looked up in the scene. An object that is not found
 * leaves its field unset, and later steps check for that. Hiding and locking come last because
 * they act on the fields filled before.
 */
#include "scenes/TutorialMapFeature.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/LevelStyle.h"
#include "growth/MapTransition.h"
#include "growth/RivalPlatform.h"
#include "growth/kiosk/KioskBuyer.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/profile/LeaderboardManager.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"
#include "scenes/GameplayScene.h"
#include "scenes/TutorialFeature.h"

namespace scenes {
namespace {

constexpr engine::Vector2 kScreen{1080.0f, 1920.0f};
// Where the rival tour's points stand over the rival group when the scene
// has no rival restaurant to stand over.
constexpr float kRivalSpacing = 20.0f;

// Takes a world position, unlike the Node in TutorialMarkers.h, which takes a local one, so the
// parent's own offset does not add to it.
engine::GameObject* Node(const std::string& name, engine::Transform* parent, engine::Vector3 at,
                         bool active = true) {
    engine::GameObject* node = engine::GameObject::Create(name, parent);
    node->transform->SetPosition(at);
    node->SetActive(active);
    return node;
}

// Fully transparent and inactive at first. It goes first among its siblings so that it draws
// behind the layer's other children, and it takes no raycasts, so clicks reach what lies under it.
engine::GameObject* Dim(const std::string& name, engine::Transform* layer) {
    engine::GameObject* dim = UiObject(name, layer, {}, kScreen);
    dim->transform->SetAsFirstSibling();
    auto* image = dim->AddComponent<engine::Image>();
    image->color = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    image->raycastTarget = false;
    dim->SetActive(false);
    return dim;
}

// Gives null for a null root, a path that leads nowhere or an object without a Button, so callers
// need just one check.
engine::Button* ButtonAt(engine::Transform* root, std::string_view path) {
    engine::Transform* found = root ? root->Find(path) : nullptr;
    return found ? found->gameObject->GetComponent<engine::Button>() : nullptr;
}

// Objects by name, inactive ones included, for what other features build.
engine::GameObject* FindAnywhere(std::string_view name) {
    // Many components share a root; the set keeps each root once, so no tree is walked twice.
    std::set<engine::Transform*> roots;
    for (engine::Component* c : engine::FindObjectsOfType<engine::Component>(true))
        roots.insert(c->transform->Root());
    std::vector<engine::Transform*> open(roots.begin(), roots.end());
    // Depth-first walk with an explicit stack. The roots are ordered by pointer value, so when
    // objects under different roots share the name, which one is returned is not fixed.
    while (!open.empty()) {
        engine::Transform* at = open.back();
        open.pop_back();
        // An object already marked for destruction is passed over, but its children are still
        // searched.
        if (at->gameObject->name == name && !at->gameObject->IsDestroyRequested())
            return at->gameObject;
        open.insert(open.end(), at->Children().begin(), at->Children().end());
    }
    return nullptr;
}

// The layout's place for `name`, else `fallback` (an entry the layouts may leave out).
engine::Vector3 Placed(const GameplayScene& scene, std::string_view name, engine::Vector3 fallback) {
    return scene.layout.Has(name) ? scene.layout.Position(name) : fallback;
}

// Map camera height over `at`.
engine::Vector3 Over(engine::Vector3 at, float height) {
    return {at.x, height, at.z};
}

// The tour's three points stand over the first three rival restaurants, or
// spread over the rival group; they belong to the group, so they move with it.
void BuildRivalPoints(GameplayScene& scene, Tutorial& t, float height) {
    engine::GameObject* group = scene.rivalPlatforms;
    // Without a rival group the three rival camera fields stay unset.
    if (!group) return;
    const std::vector<RivalPlatform*> rivals = engine::FindObjectsOfType<RivalPlatform>(true);
    engine::Ref<engine::GameObject>* points[] = {&t.rivalCam1, &t.rivalCam2, &t.rivalCam3};
    for (std::size_t i = 0; i < 3; ++i) {
        // Each point falls back on its own: with two restaurants, the third stands at the group's
        // position plus 20 * (2 - 1) = 20 on x. With none, the offsets are -20, 0 and 20.
        const engine::Vector3 base =
            i < rivals.size()
                ? rivals[i]->transform->Position()
                : group->transform->Position() +
                      engine::Vector3{kRivalSpacing * (static_cast<float>(i) - 1.0f), 0.0f, 0.0f};
        // A layout entry named RivalCamera1 to RivalCamera3 wins over the computed point. Over
        // replaces the base's y with the camera height, so a restaurant's own elevation has no
        // effect.
        const std::string name = "RivalCamera" + std::to_string(i + 1);
        *points[i] = Node(name, group->transform, Placed(scene, name, Over(base, height)));
    }
}

// Over the map's BBQ and Wine markers, and over the kiosks, unless the layout says.
void BuildLandAndKioskPoints(GameplayScene& scene, Tutorial& t, float height) {
    MapTransition* map = scene.map;
    engine::Transform* root = scene.worldMap ? scene.worldMap->transform : nullptr;
    // Fallback for both points below: the map camera's own position, or the origin when there is
    // no camera.
    const engine::Vector3 camera = map->mapCamera ? map->mapCamera->transform->Position()
                                                  : engine::Vector3{};
    engine::Vector3 lands = camera;
    // The midpoint needs both markers: x of -10 and 30 gives 10. With either missing, the camera
    // position stays.
    if (map->mapRestaurantClickBBQ && map->mapRestaurantClickWine)
        lands = Over((map->mapRestaurantClickBBQ->transform->Position() +
                      map->mapRestaurantClickWine->transform->Position()) *
                         0.5f,
                     height);
    t.landOnboardingCam =
        Node("LandOnboardingCamera", root, Placed(scene, "LandOnboardingCamera", lands));

    engine::Vector3 kiosks = camera;
    const std::vector<KioskBuyer*> buyers = engine::FindObjectsOfType<KioskBuyer>(true);
    // The kiosk point is the average of the buyers' positions at camera height; the empty check
    // also prevents a division by zero.
    if (!buyers.empty()) {
        engine::Vector3 sum{};
        for (KioskBuyer* buyer : buyers) sum = sum + buyer->transform->Position();
        kiosks = Over(sum / static_cast<float>(buyers.size()), height);
    }
    t.kioskOnboardingCam =
        Node("KioskOnboardingCamera", root, Placed(scene, "KioskOnboardingCamera", kiosks));
}

// The new-land and kiosk buttons on the map view: targets of their
// highlights, hidden until a highlight shows them.
engine::Button* MapViewButton(const std::string& name, engine::Transform* layer,
                              engine::Vector2 at) {
    engine::Button* button = UiButton(name, layer, at, {160.0f, 160.0f});
    button->gameObject->SetActive(false);
    return button;
}

// Each canvas gets its own dim, shared by the highlights built on it. HideUntilTaught later
// deactivates the three HUD buttons stored here.
void BuildHighlights(GameplayScene& scene, Tutorial& t) {
    engine::Transform* hud = scene.hud->transform;
    engine::GameObject* hudDim = Dim("MapTutorialDim", hud);
    if (engine::Button* map = ButtonAt(hud, "MapButton")) {
        t.mapUIButton = map->gameObject;
        t.mapUIButtonAnimation = BuildTutorialHighlight("MapButtonHighlight", hud, map, hudDim);
    }
    if (engine::Button* board = ButtonAt(hud, "LeaderboardButton")) {
        t.leaderboardUIButton = board->gameObject;
        t.leaderboardUIButtonAnimation =
            BuildTutorialHighlight("LeaderboardButtonHighlight", hud, board, hudDim);
    }
    if (engine::Button* profile = ButtonAt(hud, "ProfileButton")) {
        t.profileUIButton = profile->gameObject;
        t.profileUIButtonAnimation =
            BuildTutorialHighlight("ProfileButtonHighlight", hud, profile, hudDim);
    }

    // The HUD highlights are complete by now; those below also need the map canvas and its
    // navigation panel, and their fields stay unset without them.
    if (!scene.mapCanvas) return;
    engine::Transform* view = scene.mapCanvas->transform;
    engine::Transform* panel = view->Find("MapNavigationPanel");
    if (!panel) return;
    engine::GameObject* mapDim = Dim("MapTutorialDim", panel);
    if (engine::Button* navigation = ButtonAt(panel, "MapNavigation/NavigationButton")) {
        // The background shares the button's parent and anchored position, so it follows when that
        // parent moves.
        engine::Transform* sliding = navigation->transform->Parent();
        const engine::Vector2 at = navigation->GetComponent<engine::RectTransform>()->AnchoredPosition();
        engine::GameObject* background =
            UiObject("NavigationButtonBackground", sliding, at, {150.0f, 150.0f});
        background->AddComponent<engine::Image>()->raycastTarget = false;
        // Taking the button's sibling index pushes the button one place later, so the background
        // draws behind it: with the button at 2, the background ends at 2 and the button at 3.
        background->transform->SetSiblingIndex(navigation->transform->GetSiblingIndex());
        t.mapNavigationButtonBackground = background;
        t.mapNavigationButtonAnimation =
            BuildTutorialHighlight("NavigationButtonHighlight", panel, navigation, mapDim);
    }
    // The land and kiosk steps lock the map canvas while these are their
    // only way on: they answer whatever the canvas's group says.
    engine::GameObject* targets = UiObject("MapTutorialTargets", panel, {}, kScreen);
    targets->AddComponent<engine::CanvasGroup>()->ignoreParentGroups = true;
    engine::Transform* layer = targets->transform;
    // Both buttons are children of this layer, not of the panel directly, so that its exemption
    // from parent groups covers them.
    engine::Button* land = MapViewButton("NewLandButton", layer, {300.0f, -700.0f});
    t.landUIButtonAnimation = BuildTutorialHighlight("NewLandButtonHighlight", layer, land, mapDim);
    engine::Button* kiosk = MapViewButton("KioskButton", layer, {-300.0f, -700.0f});
    t.kioskUIButtonAnimation = BuildTutorialHighlight("KioskButtonHighlight", layer, kiosk, mapDim);
}

// The lands the land purchase builds, found by their names.
void FindLands(Tutorial& t) {
    t.bbqLandLock = FindAnywhere("BBQLandLock");
    t.wineLandLock = FindAnywhere("WineLandLock");
    t.bbqForSaleObject = FindAnywhere("BBQForSale");
    t.wineForSaleObject = FindAnywhere("WineForSale");
    t.bbqNewLandObject = FindAnywhere("BBQNewLand");
    t.wineNewLandObject = FindAnywhere("WineNewLand");
}

// Shows the locks, hides the for-sale signs and disables only the tiles' colliders, leaving the
// tile objects themselves as active as they were. Lands that were not found are skipped.
void LockLands(Tutorial& t) {
    for (const auto* lock : {&t.bbqLandLock, &t.wineLandLock})
        if (*lock) (*lock)->SetActive(true);
    for (const auto* sign : {&t.bbqForSaleObject, &t.wineForSaleObject})
        if (*sign) (*sign)->SetActive(false);
    for (const auto* tile : {&t.bbqNewLandObject, &t.wineNewLandObject})
        if (auto* box = *tile ? (*tile)->GetComponent<engine::BoxCollider>() : nullptr)
            box->SetEnabled(false);
}

// Expects BuildHighlights, FindLands and the kiosk collection to have run, since it acts on the
// fields they fill.
void HideUntilTaught(GameplayScene& scene, Tutorial& t) {
    if (engine::GameObject* station = scene.mapStation) {
        // The flower is a sibling of the pad, at the same world position. As a child it would
        // vanish with the pad, which is deactivated next.
        t.flowerOnMapStation =
            Node("FlowerOnMapStation", station->transform->Parent(), station->transform->Position());
        station->SetActive(false);
    }
    for (const auto* button : {&t.mapUIButton, &t.leaderboardUIButton, &t.profileUIButton})
        if (*button) (*button)->SetActive(false);
    for (const auto& kiosk : t.kiosks)
        if (kiosk) kiosk->SetActive(false);
    LockLands(t);
}

}  // namespace

// scene.map and scene.hud must already exist, as they are used without a check; the canvas, the
// station and the map camera are optional.
void BuildMapTutorial(GameplayScene& scene, Tutorial& t) {
    if (scene.mapCanvas) t.mapCanvas = scene.mapCanvas->GetComponent<engine::Canvas>();
    t.mapCam = scene.map->mapCamera;
    if (engine::GameObject* station = scene.mapStation) {
        t.mapStation = station;
        t.mapObjectTarget = Node("MapObjectTarget", station->transform, station->transform->Position());
        // Shown by the map-station step; the pad hides it when stepped on.
        if (t.mapObjectArrow) t.mapObjectArrow->SetActive(false);
    }
    // Read once and passed on, so that the computed points share the map camera's height.
    const float height = t.mapCam ? t.mapCam->transform->Position().y : 0.0f;
    BuildRivalPoints(scene, t, height);
    BuildLandAndKioskPoints(scene, t, height);
    BuildHighlights(scene, t);
    if (auto* board = engine::FindObjectOfType<LeaderboardManager>(true))
        t.leaderboardPanel = board->leaderboardPanel;
    FindLands(t);
    // Inactive kiosks count too, and the list is filled even when the return below leaves them
    // visible.
    for (KioskBuyer* buyer : engine::FindObjectsOfType<KioskBuyer>(true))
        t.kiosks.emplace_back(buyer->gameObject);

    // Land-based levels teach only the portal: nothing waits for a step.
    if (scene.desc.style == LevelStyle::landBasedLevels || Tutorial::skipTutorial) return;
    HideUntilTaught(scene, t);
}

}  // namespace scenes
