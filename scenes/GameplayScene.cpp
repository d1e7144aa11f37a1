/*
 * Assembles the objects shared by the gameplay scenes in code, then hands the result to the
 * feature builders. One GameplayScene is passed from step to step: each step stores the objects it
 * makes there and reads those of the steps before it. Managers come first because the HUD and
 * world steps fill in fields of UIManager, Score, MapTransition and Tutorial; the world map comes
 * last because it needs the player. Names and positions come from the SceneLayout, while HUD
 * places and sizes are fixed here. Objects that wait for a later event are built at once but left
 * inactive.
 */
#include "scenes/GameplayScene.h"

#include <utility>

#include "ads/AdRemoteConfig.h"
#include "ads/Tracker.h"
#include "core/GameManager.h"
#include "core/LevelLoader.h"
#include "core/LevelManager.h"
#include "core/RemoteConfigLoader.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/TimeUtils.h"
#include "core/UIManager.h"
#include "core/UpgradeManager.h"
#include "core/service/Platform.h"
#include "growth/CurrentLandSetter.h"
#include "growth/Land.h"
#include "growth/MapRestaurantClick.h"
#include "growth/MapStation.h"
#include "growth/MapTransition.h"
#include "platform/JsonRead.h"
#include "platform/input/Joystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/PlayerStats.h"
#include "presentation/camera/CameraOffsetChange.h"
#include "presentation/camera/MapCameraMovement.h"
#include "presentation/tutorial/Tutorial.h"

namespace scenes {
namespace {

// The follow camera's usual offset from the player, and its downward tilt.
constexpr engine::Vector3 kFollowOffset = CameraOffsetChange::NormalOffset;
constexpr float kFollowPitch = 47.0f;
// The map camera's default bounds either way of its start, and glide speed.
constexpr float kMapReach = 40.0f;
constexpr float kMapSlideSpeed = 0.2f;

}  // namespace

// The rect transform is ensured before size and position are set, since both live on it and not on
// the plain transform. The object is returned so that callers can add their own components; on its
// own it draws nothing.
engine::GameObject* UiObject(const std::string& name, engine::Transform* parent,
                             engine::Vector2 anchoredPosition, engine::Vector2 size) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    engine::RectTransform* rect = engine::EnsureRectTransform(object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(anchoredPosition);
    return object;
}

// Returns the button component, not the object, because callers go straight on to add click
// listeners. The image gets no sprite here, so a caller that wants a picture has to set one.
engine::Button* UiButton(const std::string& name, engine::Transform* parent,
                         engine::Vector2 anchoredPosition, engine::Vector2 size) {
    engine::GameObject* object = UiObject(name, parent, anchoredPosition, size);
    object->AddComponent<engine::Image>();
    return object->AddComponent<engine::Button>();
}

namespace {

// Makes a template to be copied, not an object shown in the scene, so it takes no parent. Raycasts
// are off so that copies moving over the HUD don't catch presses meant for the buttons beneath
// them.
engine::GameObject* MoneyIconTemplate(const std::string& name, const std::string& sprite) {
    engine::GameObject* icon = engine::GameObject::CreateTemplate(name);
    engine::EnsureRectTransform(icon)->SetSizeDelta({64.0f, 64.0f});
    auto* image = icon->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    return icon;
}

// Puts the managers on one object, so later steps can reach any of them with GetComponent on
// scene.managers. UIManager and MapTransition are also kept in the scene struct because the HUD
// and map steps fill in many of their fields.
void BuildManagers(GameplayScene& scene) {
    // Creation order is wake order: the save manager loads the level number
    // and records before anything that reads them wakes.
    scene.managers = engine::GameObject::Create("Managers");
    scene.managers->tag = "Managers";
    engine::GameObject* m = scene.managers;
    m->AddComponent<SaveManager>();
    m->AddComponent<Score>();
    m->AddComponent<UpgradeManager>();
    m->AddComponent<TimeUtils>();
    m->AddComponent<PlayerStats>();
    m->AddComponent<AdRemoteConfig>();
    m->AddComponent<Tracker>();
    m->AddComponent<Tutorial>();
    m->AddComponent<GameManager>();
    m->AddComponent<LevelManager>();
    scene.ui = m->AddComponent<UIManager>();
    scene.map = m->AddComponent<MapTransition>();
    m->AddComponent<RemoteConfigLoader>();
    m->AddComponent<LevelLoader>();
    // A scene without a start land gets no CurrentLandSetter at all, so code that looks for one
    // must cope with its absence.
    if (scene.desc.startLand) m->AddComponent<CurrentLandSetter>()->land = *scene.desc.startLand;
}

// Builds three separate canvases: the HUD, the world map's and the joystick's. Being separate,
// each can be shown or hidden without touching the others. The step needs scene.ui, scene.map and
// the Score component, so it can't run before BuildManagers.
void BuildHud(GameplayScene& scene) {
    scene.hud = engine::GameObject::Create("HUD");
    scene.hud->AddComponent<engine::Canvas>();
    engine::Transform* hud = scene.hud->transform;
    UIManager* ui = scene.ui;
    ui->canvas = scene.hud;

    // The money counter at the top left; its first child is what gets punched.
    engine::GameObject* scoreUI = UiObject("ScoreUI", hud, {-330.0f, 860.0f}, {360.0f, 100.0f});
    engine::GameObject* icon =
        UiObject("MoneyIcon", scoreUI->transform, {-130.0f, 0.0f}, {80.0f, 80.0f});
    icon->AddComponent<engine::Image>()->sprite = "money";
    engine::GameObject* label =
        UiObject("ScoreText", scoreUI->transform, {40.0f, 0.0f}, {240.0f, 80.0f});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "$0";
    text->fontSize = 56.0f;
    ui->scoreUI = scoreUI;
    // One icon object fills both of these fields, so a change made through either of them, such as
    // its scale, shows in the other.
    ui->scoreUIMoney = icon;
    ui->moneyUItable = icon;
    // Score is fetched from the managers object because the scene struct keeps no pointer to it.
    // The "$0" above is what the label holds until something writes a new text to it.
    scene.managers->GetComponent<Score>()->scoreText = text;

    ui->money = MoneyIconTemplate("Money", "money");
    ui->moneyGolden = MoneyIconTemplate("MoneyGolden", "money_gold");

    engine::GameObject* win = UiObject("WinUI", hud, {0.0f, 0.0f}, {900.0f, 1200.0f});
    // Both result panels start hidden. UIManager keeps pointers to them because a lookup that
    // skips inactive objects would not find them.
    win->SetActive(false);
    engine::GameObject* lost = UiObject("LostUI", hud, {0.0f, 0.0f}, {900.0f, 1200.0f});
    lost->SetActive(false);
    ui->winUI = win;
    ui->lostUI = lost;
    ui->dragGesture = UiObject("DragGesture", hud, {0.0f, -500.0f}, {300.0f, 300.0f});

    MapTransition* map = scene.map;
    engine::Button* mapButton = UiButton("MapButton", hud, {430.0f, 700.0f}, {140.0f, 140.0f});
    mapButton->onClick.AddListener(map, [map] { map->MapButtonClick(); });
    // A second listener on the same button, so reporting the click stays apart from acting on it.
    // It captures nothing and asks for the tracker at the moment of the press.
    mapButton->onClick.AddListener(map, [] { Tracker::I()->TrackMapButtonClick(); });

    // The world map's own canvas, whose group the tutorial locks while it
    // shows places; the land-navigation panel on it, its sliding part
    // resting closed off to the right.
    scene.mapCanvas = engine::GameObject::Create("MapCanvas");
    scene.mapCanvas->AddComponent<engine::Canvas>();
    scene.mapCanvas->AddComponent<engine::CanvasGroup>();
    engine::GameObject* panel = UiObject("MapNavigationPanel", scene.mapCanvas->transform,
                                         {0.0f, 0.0f}, {1080.0f, 1920.0f});
    // Only this inner part carries the closed position; the full-size panel around it stays at the
    // centre. That way the panel can be switched on and off as a whole while the inner part slides
    // on its own. The buttons are children of the sliding part and so move with it.
    engine::GameObject* sliding =
        UiObject("MapNavigation", panel->transform, MapTransition::NavigationClosedPosition,
                 {700.0f, 220.0f});
    engine::Button* toggle =
        UiButton("NavigationButton", sliding->transform, {-280.0f, 0.0f}, {120.0f, 120.0f});
    toggle->onClick.AddListener(map, [map] { map->MapNavigationButtonClick(); });
    engine::Button* burger =
        UiButton("GoToBurgerButton", sliding->transform, {-120.0f, 0.0f}, {150.0f, 150.0f});
    burger->onClick.AddListener(map, [map] { map->GoToBurger(); });
    engine::Button* bbq =
        UiButton("GoToBBQButton", sliding->transform, {60.0f, 0.0f}, {150.0f, 150.0f});
    bbq->onClick.AddListener(map, [map] { map->GoToBBQ(); });
    engine::Button* wine =
        UiButton("GoToWineButton", sliding->transform, {240.0f, 0.0f}, {150.0f, 150.0f});
    wine->onClick.AddListener(map, [map] { map->GoToWine(); });
    // Hidden through the outer panel, so the toggle and the three land buttons vanish with it.
    // Their listeners are already attached and need no further set-up when the panel is shown.
    panel->SetActive(false);
    map->mapNavigationPanel = panel;
    map->mapNavigation = sliding->GetComponent<engine::RectTransform>();
    map->goToBurgerButton = burger;
    map->goToBBQButton = bbq;
    map->goToWineButton = wine;

    // The on-screen stick has a canvas of its own, hidden while the map shows.
    engine::GameObject* stickCanvas = engine::GameObject::Create("JoystickCanvas");
    stickCanvas->tag = "Joystick";
    // A sorting order of 1 is set here, while the HUD and map canvases keep their default. The tag
    // lets other code find this canvas without a pointer.
    stickCanvas->AddComponent<engine::Canvas>()->sortingOrder = 1;
    engine::GameObject* stick =
        UiObject("Joystick", stickCanvas->transform, {0.0f, -600.0f}, {300.0f, 300.0f});
    stick->AddComponent<engine::Joystick>();
    map->joystickCanvas = stickCanvas;
}

// Places the lands, the rival land, the player, the follow camera and the map station, in that
// order. The camera needs the player's position, and the pad's arrow and the rival group are
// handed to the Tutorial component that BuildManagers added.
void BuildWorld(GameplayScene& scene) {
    const SceneLayout& layout = scene.layout;

    for (LandType land : scene.desc.lands) {
        // The enum's name doubles as the layout name, so LandType::BurgerLand is placed as
        // "BurgerLand". Renaming an enum value therefore means renaming its layout entry too.
        engine::GameObject* root = layout.Place(EnumName(land));
        root->AddComponent<Land>()->landType = land;
        scene.lands[land] = root;
    }
    // The rival land is placed in every gameplay scene, whatever desc.lands holds. It isn't
    // entered in scene.lands, so unless the description lists it, scene.Land(LandType::RivalLand)
    // returns null.
    engine::GameObject* rivalLand = layout.Place("RivalLand");
    rivalLand->AddComponent<Land>()->landType = LandType::RivalLand;
    scene.rivalPlatforms = layout.Place("RivalPlatforms", rivalLand->transform);
    scene.rivalPlatforms->SetActive(false);
    Tutorial* tutorial = scene.managers->GetComponent<Tutorial>();
    tutorial->rivalPlatforms = scene.rivalPlatforms;

    scene.player = layout.Place("Player");
    scene.player->tag = "Player";
    auto* body = scene.player->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    // The two flags are joined into one mask: height and rotation are locked, while X and Z stay
    // free for walking.
    body->constraints = engine::RigidbodyConstraints::FreezePositionY |
                        engine::RigidbodyConstraints::FreezeRotation;
    scene.player->AddComponent<engine::SphereCollider>()->radius = 0.5f;

    scene.mainCamera = engine::GameObject::Create("Main Camera");
    scene.mainCamera->tag = "MainCamera";
    scene.mainCamera->transform->SetEulerAngles({kFollowPitch, 0.0f, 0.0f});
    auto* follow = scene.mainCamera->AddComponent<engine::Camera>();
    follow->follow = scene.player->transform;
    follow->followOffset = kFollowOffset;
    // Puts the camera at its follow distance straight away, so the view doesn't begin at the world
    // origin and travel to the player. It has to come after the player has been placed.
    scene.mainCamera->transform->SetPosition(scene.player->transform->Position() + kFollowOffset);

    scene.mapStation = layout.Place("MapStation");
    auto* pad = scene.mapStation->AddComponent<engine::BoxCollider>();
    // A trigger reports the player's overlap without blocking the way, so the pad can be walked
    // onto.
    pad->isTrigger = true;
    pad->size = {2.0f, 1.0f, 2.0f};
    auto* station = scene.mapStation->AddComponent<MapStation>();
    engine::GameObject* particles =
        engine::GameObject::Create("MapStationParticles", scene.mapStation->transform);
    particles->transform->SetLocalPosition({0.0f, 0.5f, 0.0f});
    particles->SetActive(false);
    station->spawnParticles = particles;
    // The tutorial's arrow over the pad, hidden once the player has stepped on it.
    engine::GameObject* arrow =
        engine::GameObject::Create("MapStationArrow", scene.mapStation->transform);
    arrow->transform->SetLocalPosition({0.0f, 3.0f, 0.0f});
    tutorial->mapObjectArrow = arrow;
}

// The map camera answers drags, glides, pinches and the wheel within the
// bounds of its layout entry: "mapMinX", "mapMaxX", "mapMinZ", "mapMaxZ"
// (default 40 units either way of the camera's start) and "mapSlideSpeed".
void AddMapCameraMovement(const SceneLayout& layout, engine::GameObject* camera,
                          engine::Camera* view) {
    // Bounds are worked out from where the camera stands now, so it must already be at its start
    // position when this is called.
    const nlohmann::json& entry = layout.Entry("MapCamera");
    const engine::Vector3 at = camera->transform->Position();
    auto* mover = camera->AddComponent<MapCameraMovement>();
    mover->mapCamera = view;
    // With the camera at x = 10 and no entries, the range is 10 - 40 = -30 to 10 + 40 = 50. Each
    // bound has its own default, so a layout may set just one of them.
    mover->mapMinX = engine::json::Value(entry, "mapMinX", at.x - kMapReach);
    mover->mapMaxX = engine::json::Value(entry, "mapMaxX", at.x + kMapReach);
    mover->mapMinZ = engine::json::Value(entry, "mapMinZ", at.z - kMapReach);
    mover->mapMaxZ = engine::json::Value(entry, "mapMaxZ", at.z + kMapReach);
    // Keeps min at or below max on both axes. For a camera at x = 10, a layout with mapMinX 60 and
    // no mapMaxX gives 60 and 50, which are swapped into the range 50 to 60.
    if (mover->mapMinX > mover->mapMaxX) std::swap(mover->mapMinX, mover->mapMaxX);
    if (mover->mapMinZ > mover->mapMaxZ) std::swap(mover->mapMinZ, mover->mapMaxZ);
    mover->mapSlideSpeed = engine::json::Value(entry, "mapSlideSpeed", kMapSlideSpeed);
}

// Gives MapTransition the objects it switches between: the player, the spawn points, the map
// camera and the restaurant markers. It must follow BuildWorld, because scene.player is
// dereferenced on the way.
void BuildWorldMap(GameplayScene& scene) {
    const SceneLayout& layout = scene.layout;
    MapTransition* map = scene.map;
    map->player = scene.player;
    // The burger point is read first because its result is passed on to the BBQ and wine lookups,
    // just as the player's position is passed to its own. Changing the order would hand those two
    // a value that hasn't been set yet.
    map->burgerSpawnPos = layout.Position("BurgerSpawnPos", scene.player->transform->Position());
    map->bbqSpawnPos = layout.Position("BBQSpawnPos", map->burgerSpawnPos);
    map->wineSpawnPos = layout.Position("WineSpawnPos", map->burgerSpawnPos);

    scene.worldMap = layout.Place("WorldMap");
    engine::Transform* root = scene.worldMap->transform;

    engine::GameObject* original = layout.Place("MapCameraOriginalPosition", root);
    // The original-position object is placed first, so that its position can be passed on when the
    // camera is placed. It stays a separate object and keeps the starting point after the camera
    // has been dragged away.
    engine::GameObject* camera = layout.Place("MapCamera", root, original->transform->Position());
    auto* view = camera->AddComponent<engine::Camera>();
    view->priority = 20;  // over the follow camera while the map shows
    // A pitch of 90 degrees looks straight down. The camera is switched off only after its mover
    // has been set up, and it is the whole object that is hidden, mover included.
    camera->transform->SetEulerAngles({90.0f, 0.0f, 0.0f});
    AddMapCameraMovement(layout, camera, view);
    camera->SetActive(false);
    map->mapCamera = camera;
    map->mapCameraOriginalPosition = original;

    engine::GameObject* markers = layout.Place("MapRestaurantClickParent", root);
    // The member pointer names the MapTransition field that each marker fills, so one loop serves
    // the three lands. A further marker needs a row in the table and a field of the same type.
    struct Marker {
        const char* name;
        LandType land;
        engine::Ref<engine::GameObject> MapTransition::*field;
    };
    const Marker all[] = {
        {"MapRestaurantBurger", LandType::BurgerLand, &MapTransition::mapRestaurantClickBurger},
        {"MapRestaurantBBQ", LandType::BBQLand, &MapTransition::mapRestaurantClickBBQ},
        {"MapRestaurantWine", LandType::WineLand, &MapTransition::mapRestaurantClickWine},
    };
    for (const Marker& m : all) {
        // The layout decides here, not desc.lands. A skipped marker leaves its MapTransition field
        // as it was, so users of these fields have to allow for null.
        if (!layout.Has(m.name)) continue;  // a scene without that land has no marker
        engine::GameObject* marker = layout.Place(m.name, markers->transform);
        marker->AddComponent<engine::BoxCollider>()->size = {6.0f, 2.0f, 6.0f};
        marker->AddComponent<MapRestaurantClick>()->landType = m.land;
        map->*m.field = marker;
    }
    // Hiding the parent hides the markers together; each one stays active in itself, so showing
    // the parent brings them all back.
    markers->SetActive(false);
    map->mapRestaurantClickParent = markers;
    map->mapPark = layout.Place("MapPark", root);
}

}  // namespace

// Uses find because operator[] isn't available on a const map, and would otherwise add a null
// entry for each land asked about.
engine::GameObject* GameplayScene::Land(LandType land) const {
    auto it = lands.find(land);
    return it == lands.end() ? nullptr : it->second;
}

// The true argument takes in inactive platforms. BuildGrowth depends on this for lands not yet
// bought, and itself switches off platforms behind a pay tile, so later builders need it as well.
// Should two platforms share a type, the first one found is returned.
Platform* PlatformOfType(PlatformType type) {
    for (Platform* platform : engine::FindObjectsOfType<Platform>(true))
        if (platform->platformType == type) return platform;
    return nullptr;
}

// The layout and the scene struct are locals, and the scene holds references to its three inputs.
// A feature may use them during its call but must copy whatever a component or listener needs
// later. The layout is declared before the scene so that it outlives it.
void BuildGameplayScene(const SceneOptions& options, const GameplaySceneDesc& desc) {
    const SceneLayout layout = SceneLayout::Load(desc.layoutName);
    GameplayScene scene{options, desc, layout};
    BuildManagers(scene);
    BuildHud(scene);
    BuildWorld(scene);
    BuildWorldMap(scene);
    for (GameplayFeature feature : GameplayFeatures()) feature(scene);
}

}  // namespace scenes
