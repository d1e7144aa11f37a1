/*
 * Builds the rival restaurants of the world map from the "RivalPlatforms" layout entry, under a
 * group object that must already exist in the scene. For each list item it furnishes a main
 * platform and, if given, its side platform, then turns the listed points into objects, then adds
 * one walking character per main platform, and last the label canvas. The order matters:
 * characters need the full point list and the finished platforms, and labels need the list of
 * platforms. Entries that name no known platform type are skipped, so a partly wrong layout still
 * yields the remaining restaurants.
 */
#include "scenes/RivalFeature.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/carrying/FoodSpawner.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/service/RivalCustomer.h"
#include "core/service/RivalTable.h"
#include "core/service/RivalWaiter.h"
#include "growth/MapIndicatorsUI.h"
#include "growth/MapTransition.h"
#include "growth/RivalPlatform.h"
#include "growth/rival/AIPlayer.h"
#include "growth/rival/PatrolMission.h"
#include "growth/rival/RivalAreaIndicator.h"
#include "growth/rival/RivalSidePlatform.h"
#include "growth/rival/WaitingMission.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/WalkableArea.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameplayScene.h"
#include "scenes/RewardsFeature.h"
#include "scenes/ServiceFeature.h"

namespace scenes {
namespace {

// The rival group's layout entry; every position in it is local to the group:
//   {"name": "RivalPlatforms", "position": [0, 0, -262],
//    "rivals": [{"settings": "RivalMexican", "platformType": "RivalMexican", "food": "Taco",
//                "position": [-20, 0, 0],
//                "side": {"platformType": "RivalMexicanSide", "food": "Nachos",
//                         "position": [-13, 0, 0]}}],
//    "characterPoints": [[-40, 0, -28], [0, 0, -30]]}
// "settings" names assets/settings/RivalPlatformSettings/<settings>.json. Each
// rival and side platform is laid out the same way around its own position
// (x to the right, z up the map's screen), below.
struct Shape {
    // Furnish passes this to AddStation, which hangs the waiters' pickup point under the station,
    // so moving the station moves the pickup point too.
    engine::Vector3 station;
    engine::Vector3 waiterSpawn;
    engine::Vector3 customerSpawn;
    engine::Vector3 exit;
    // The two floor values go unchanged into the platform's WalkableArea. For the main shape,
    // centre x 1 with width 16 spans -7 to 9, and centre z -4 with depth 20 spans -14 to 6, which
    // takes in the station at z 5 and the exit at (-6, -11). Keep the points inside when changing
    // the floor.
    engine::Vector3 floorCentre;
    engine::Vector3 floorSize;
};
constexpr Shape kRivalShape{.station = {0, 0, 5},
                            .waiterSpawn = {1.5f, 0, 3.5f},
                            .customerSpawn = {-5, 0, -10},
                            .exit = {-6, 0, -11},
                            .floorCentre = {1, 0, -4},
                            .floorSize = {16, 0, 20}};
constexpr Shape kSideShape{.station = {0, 0, 5},
                           .waiterSpawn = {0.8f, 0, 3.5f},
                           .customerSpawn = {3, 0, -10},
                           .exit = {4, 0, -11},
                           .floorCentre = {0, 0, -4},
                           .floorSize = {6, 0, 20}};
// A rival's extension parts, front to back, each with two tables.
constexpr std::array<float, 3> kPartZ{1.0f, -2.5f, -6.0f};
// Tables stand at minus and plus this x on a part, so the two of a pair are 3.6 apart.
constexpr float kTableX = 1.8f;
// The two rows share their z with the first two parts of a main platform, 1 and -2.5, so tables
// line up when both platforms have the same z.
constexpr std::array<engine::Vector3, 2> kSideTables{{{0, 0, 1}, {0, 0, -2.5f}}};
constexpr std::array<const char*, 4> kExpandingTexts{"Expanding", "Expanding.", "Expanding..",
                                                     "Expanding..."};
constexpr float kLabelHeight = 3.0f;
// These limits and the waiting times below are copied into every character's missions by
// BuildCharacter, so all rivals patrol and pause within the same ranges.
constexpr int kPatrolPointsMin = 2;
constexpr int kPatrolPointsMax = 5;
constexpr float kWaitMin = 2.0f;
constexpr float kWaitMax = 5.0f;

// The offset is local to the parent, so a child keeps its place on the platform wherever the
// layout puts that platform. Left out, it puts the child at the parent's origin.
engine::GameObject* Child(const std::string& name, engine::Transform* parent,
                          engine::Vector3 local = {}) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

// A position that is missing or is not three numbers gives the group's origin. The entry must be a
// JSON object, because value() throws on other kinds; BuildRivals checks this before it calls the
// builders.
engine::Vector3 LocalPosition(const nlohmann::json& entry) {
    const auto at =
        engine::json::TryGet<std::array<float, 3>>(entry.value("position", nlohmann::json()));
    return at ? engine::Vector3{(*at)[0], (*at)[1], (*at)[2]} : engine::Vector3{};
}

// Each platform gets a template of its own, named after its type. The Animator sits on the "Body"
// child, apart from the agent and collider on the root.
engine::GameObject* CustomerTemplate(const std::string& name) {
    engine::GameObject* t = engine::GameObject::CreateTemplate(name);
    t->AddComponent<engine::NavMeshAgent>()->speed = 3.0f;
    t->AddComponent<engine::CapsuleCollider>();
    Child("Body", t->transform)->AddComponent<engine::Animator>();
    t->AddComponent<RivalCustomer>();
    return t;
}

engine::GameObject* WaiterTemplate(const std::string& name) {
    // Starts null and is handed to WaiterShell, so it must be read after that call, as the line
    // that stores it in RivalWaiter does.
    engine::GameObject* tray = nullptr;
    engine::GameObject* t = WaiterShell(name, tray);
    t->AddComponent<RivalWaiter>()->tray = tray;
    return t;
}

// The station the platform's waiters fetch its one food from.
void AddStation(PlatformBase& platform, const std::string& food, engine::Vector3 at) {
    // One template serves both the station's spawner and the platform's food list, so what the
    // station makes and what the platform offers are the same food. Its name and tag are both the
    // layout's food name.
    engine::GameObject* prefab = engine::GameObject::CreateTemplate(food);
    prefab->tag = food;
    const int layer = engine::LayerMask::NameToLayer(FoodSpawnerBase::FoodLayerName);
    // A negative number means the project has no such layer; the template then keeps its default
    // layer.
    if (layer >= 0) prefab->layer = layer;
    // Like every food; the rivals' land is never the current one, so it stays plain.
    MakeGildable(prefab, LandType::RivalLand);
    engine::GameObject* station = Child(food + "Station", platform.transform, at);
    station->AddComponent<FoodSpawner>()->foodPrefab = prefab;
    platform.foods.emplace_back(prefab);
    platform.waiterFoodPickupPoints.emplace_back(Child("WaiterPickupPoint", station->transform));
}

// Gives an empty optional, after a warning, when the name is unknown. Both callers then return
// before creating any object, so a bad entry leaves no half-built platform behind.
std::optional<PlatformType> TypeOf(const nlohmann::json& entry) {
    auto type = ParseEnum<PlatformType>(entry.value("platformType", std::string()));
    if (!type) engine::Log::Warning("A rival platform of the layout names no known platform type");
    return type;
}

// Everything a platform of the group shares: the floor, station, templates
// and points.
void Furnish(PlatformBase& platform, PlatformType type, const nlohmann::json& entry,
             const Shape& shape, const std::string& fallbackFood) {
    // The enum's name prefixes the templates: the type RivalMexican gives "RivalMexicanCustomer"
    // and "RivalMexicanWaiter".
    const std::string typeName = EnumName(type);
    // Must be set before any table is made, because RivalTableAt copies the type from the
    // platform. That is why both builders call Furnish ahead of their table loops.
    platform.platformType = type;
    platform.landType = LandType::RivalLand;
    auto* floor = platform.gameObject->AddComponent<engine::WalkableArea>();
    floor->center = shape.floorCentre;
    floor->size = shape.floorSize;
    AddStation(platform, entry.value("food", fallbackFood), shape.station);
    platform.customerPrefab = CustomerTemplate(typeName + "Customer");
    platform.waiterPrefab = WaiterTemplate(typeName + "Waiter");
    engine::Transform* at = platform.transform;
    platform.waiterSpawnPosition = Child("WaiterSpawn", at, shape.waiterSpawn);
    platform.customerSpawnPosition = Child("CustomerSpawn", at, shape.customerSpawn);
    platform.exitPosition = Child("CustomerExit", at, shape.exit);
}

// The table comes back active and is not entered in any list; BuildRival hides and registers its
// tables itself, while BuildSide leaves them as they are.
engine::GameObject* RivalTableAt(PlatformBase& platform, const std::string& name,
                                 engine::Vector3 local) {
    engine::GameObject* object = Child(name, platform.transform, local);
    auto* table = object->AddComponent<RivalTable>();
    table->platformType = platform.platformType;
    AddTablePoints(table);
    return object;
}

engine::GameObject* AreaMarker(engine::Transform* parent, engine::Vector3 local) {
    engine::GameObject* marker = Child("ExtendAreaIndicator", parent, local);
    marker->AddComponent<engine::SpriteRenderer>()->sprite = "rival_expand_area";
    auto* indicator = marker->AddComponent<RivalAreaIndicator>();
    indicator->expandingText =
        Child("ExpandingText", marker->transform, {0, 0.5f, 0})->AddComponent<engine::Text>();
    // Runs over the source array, so the indicator must have room for at least its four texts.
    for (std::size_t i = 0; i < kExpandingTexts.size(); ++i)
        indicator->expandingTexts[i] = kExpandingTexts[i];
    // Every marker starts hidden; BuildRival then shows the first one once all parts exist.
    marker->SetActive(false);
    return marker;
}

RivalPlatform* BuildRival(engine::Transform* group, const nlohmann::json& entry) {
    const auto type = TypeOf(entry);
    if (!type) return nullptr;
    // Without a "settings" field the type's name is used. The name both selects the settings file
    // and names the platform object, and BuildCharacter later derives the character's name from
    // it.
    const std::string settingsName = entry.value("settings", EnumName(*type));
    engine::GameObject* object = Child(settingsName, group, LocalPosition(entry));
    auto* rival = object->AddComponent<RivalPlatform>();
    Furnish(*rival, *type, entry, kRivalShape, "RivalFood");
    rival->platformSettings = *RivalPlatformSettings::For(settingsName);
    // Each pass adds one part, one marker and two tables, so the lists stay in step: index k in
    // the part and marker lists goes with tables 2k and 2k + 1. For k = 1 the part is
    // "ExtendPart2" at z -2.5 and its tables are "Table3" at x -1.8 and "Table4" at x 1.8. Keep
    // this order when adding parts.
    for (std::size_t k = 0; k < kPartZ.size(); ++k) {
        const std::string index = std::to_string(k + 1);
        engine::GameObject* part =
            Child("ExtendPart" + index, object->transform, {0, 0, kPartZ[k]});
        part->AddComponent<engine::SpriteRenderer>()->sprite = "rival_extend_part";
        part->SetActive(false);
        rival->extendPartsToActivate.emplace_back(part);
        // The marker hangs under the platform, not under the part, so it can be shown while the
        // part is still inactive. It stands 0.1 above the part's own height.
        engine::GameObject* marker = AreaMarker(object->transform, {0, 0.1f, kPartZ[k]});
        rival->extendAreaIndicators.emplace_back(marker);
        for (float x : {-kTableX, kTableX}) {
            // The number comes from the tables registered so far, so it runs from 1 to 6 across
            // the parts instead of restarting on each.
            engine::GameObject* table =
                RivalTableAt(*rival, "Table" + std::to_string(rival->tablesToActivate.size() + 1),
                             {x, 0, kPartZ[k]});
            table->SetActive(false);
            rival->tablesToActivate.emplace_back(table);
        }
    }
    // The first marker shows where the first part will come.
    rival->extendAreaIndicators.front()->SetActive(true);
    return rival;
}

// A side platform has no extension parts: its two tables are active from the start. Nothing is
// returned, so it gets neither a character nor a map label from BuildRivals.
void BuildSide(engine::Transform* group, const nlohmann::json& entry) {
    const auto type = TypeOf(entry);
    if (!type) return;
    engine::GameObject* object = Child(EnumName(*type), group, LocalPosition(entry));
    auto* side = object->AddComponent<RivalSidePlatform>();
    Furnish(*side, *type, entry, kSideShape, "RivalSideFood");
    for (std::size_t i = 0; i < kSideTables.size(); ++i)
        RivalTableAt(*side, "Table" + std::to_string(i + 1), kSideTables[i]);
}

void BuildCharacter(engine::Transform* group, const RivalPlatform& rival,
                    const std::vector<engine::Ref<engine::Transform>>& points) {
    const std::string name = rival.gameObject->name + "Character";
    engine::GameObject* object =
        Child(name, group, rival.transform->LocalPosition() + engine::Vector3{0, 0, -12});
    auto* agent = object->AddComponent<engine::NavMeshAgent>();
    agent->speed = 2.5f;
    agent->stoppingDistance = 0.2f;
    engine::GameObject* body = Child("Body", object->transform);
    auto* character = object->AddComponent<AIPlayer>();
    character->navmesh = agent;
    character->anim = body->AddComponent<engine::Animator>();
    character->isLooped = true;
    // A separate copy of the platform's settings, so BuildRival must have loaded them first, and
    // later changes to the platform's own copy do not reach the character.
    character->rivalsettings = std::make_shared<RivalPlatformSettings>(rival.platformSettings);
    auto* label = Child("NameLabel", object->transform, {0, 3, 0})->AddComponent<engine::Text>();
    label->alignment = engine::Text::Alignment::Center;
    character->displayName = label;
    auto* patrol = object->AddComponent<PatrolMission>();
    // Every character receives the same full list, so any of them may be given points near another
    // rival.
    patrol->allPoints = points;
    patrol->pointCountMin = kPatrolPointsMin;
    patrol->pointCountMax = kPatrolPointsMax;
    auto* wait = object->AddComponent<WaitingMission>();
    wait->minWaitingTime = kWaitMin;
    wait->maxWaitingTime = kWaitMax;
    // Patrol comes first and the pause second; with isLooped set above, this order is the
    // character's repeating routine.
    character->orderedMissions = {patrol, wait};
}

// One label: the body with flag, name, rank and score, and the border arrow.
engine::GameObject* LabelTemplate() {
    engine::GameObject* t = engine::GameObject::CreateTemplate("MapIndicator");
    engine::EnsureRectTransform(t)->SetSizeDelta({300.0f, 130.0f});
    auto* indicator = t->AddComponent<MapIndicator>();
    indicator->targetHeightOffset = kLabelHeight;
    engine::GameObject* body = UiObject("TargetIndicator", t->transform, {0, 0}, {300, 130});
    indicator->TargetIndicatorImage = body->AddComponent<engine::Image>();
    indicator->TargetIndicatorImage->sprite = "map_label";
    indicator->flag =
        UiObject("Flag", body->transform, {-110, 20}, {60, 42})->AddComponent<engine::Image>();
    auto text = [body](const char* name, engine::Vector2 at) {
        auto* label = UiObject(name, body->transform, at, {180, 50})->AddComponent<engine::Text>();
        label->fontSize = 30.0f;
        // Markup in a name is shown as plain characters instead of being applied as formatting.
        label->richText = false;
        return label;
    };
    indicator->playerNameText = text("PlayerName", {30, 30});
    indicator->rankText = text("Rank", {-110, -35});
    indicator->scoreText = text("Score", {30, -35});
    // A sibling of the body, not its child, so the arrow can be shown while the body is hidden. It
    // starts inactive.
    engine::GameObject* arrow = UiObject("OffScreenIndicator", t->transform, {0, 0}, {80, 80});
    indicator->OffScreenTargetIndicator = arrow->AddComponent<engine::Image>();
    indicator->OffScreenTargetIndicator->sprite = "map_label_arrow";
    arrow->SetActive(false);
    return t;
}

void BuildLabels(GameplayScene& scene, const std::vector<RivalPlatform*>& rivals) {
    MapTransition* map = scene.map;
    // Labels are placed through the map's camera, so without a map or that camera no canvas is
    // made and the rivals go unlabelled.
    if (!map || !map->mapCamera) return;
    engine::GameObject* root = engine::GameObject::Create("MapIndicatorCanvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = -1;  // under the HUD
    auto* labels = root->AddComponent<MapIndicatorsUI>();
    labels->canvas = canvas;
    labels->MainCamera = map->mapCamera->GetComponent<engine::Camera>();
    labels->TargetIndicatorPrefab = LabelTemplate();
    // The player's own restaurant comes first when it exists, followed by the rivals in layout
    // order.
    if (map->mapRestaurantClickBurger)
        labels->playersOnMap.emplace_back(map->mapRestaurantClickBurger);
    for (RivalPlatform* rival : rivals) labels->playersOnMap.emplace_back(rival->gameObject);
}

}  // namespace

void BuildRivals(GameplayScene& scene) {
    engine::GameObject* groupObject = scene.rivalPlatforms;
    if (!groupObject) return;
    engine::Transform* group = groupObject->transform;
    const nlohmann::json& entry = scene.layout.Entry("RivalPlatforms");

    std::vector<RivalPlatform*> rivals;
    // An absent entry arrives as JSON null, on which value() would throw, so anything but an
    // object is replaced by an empty list.
    const nlohmann::json& list = entry.is_object() ? entry.value("rivals", nlohmann::json::array())
                                                   : nlohmann::json::array();
    for (const nlohmann::json& rivalEntry : list) {
        if (!rivalEntry.is_object()) continue;
        if (RivalPlatform* rival = BuildRival(group, rivalEntry)) rivals.push_back(rival);
        // Independent of the line above: a side platform is still built when its main rival was
        // skipped for an unknown type.
        if (rivalEntry.contains("side") && rivalEntry["side"].is_object())
            BuildSide(group, rivalEntry["side"]);
    }

    std::vector<engine::Ref<engine::Transform>> points;
    const nlohmann::json& pointList = entry.is_object()
                                          ? entry.value("characterPoints", nlohmann::json::array())
                                          : nlohmann::json::array();
    for (const nlohmann::json& point : pointList) {
        const auto at = engine::json::TryGet<std::array<float, 3>>(point);
        if (!at) continue;
        // Numbered by the points accepted so far, so a malformed one leaves no gap: if the second
        // of three is bad, the third becomes "RivalCharacterPoint2".
        points.emplace_back(Child("RivalCharacterPoint" + std::to_string(points.size() + 1), group,
                                  {(*at)[0], (*at)[1], (*at)[2]})
                                ->transform);
    }
    for (RivalPlatform* rival : rivals) BuildCharacter(group, *rival, points);
    BuildLabels(scene, rivals);
}

}  // namespace scenes
