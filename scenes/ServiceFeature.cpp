/*
 * Turns the platform entries of a scene layout into working food platforms: the Platform object
 * under its land, the foods it sells, its tables and pay tiles, the customer and waiter templates,
 * and the spawn and exit points. BuildService walks a fixed list of names, and BuildPlatform does
 * the work for those the layout has an entry for. Food stations must already be in the scene,
 * because they are looked up by name and not created here. The menu is gathered before the
 * customer templates, since these carry its sprite names. The waiter and table helpers are also
 * callable from outside.
 */
#include "scenes/ServiceFeature.h"

#include <memory>
#include <string>
#include <vector>

#include "core/CustomerUpgrades.h"
#include "core/PricingSettings.h"
#include "core/ScriptableBase.h"
#include "core/VipSettings.h"
#include "core/WaiterUpgrades.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/service/Customer.h"
#include "core/service/Platform.h"
#include "core/service/Table.h"
#include "core/service/TableUnlock.h"
#include "core/service/VipCustomer.h"
#include "core/service/VipSignBounce.h"
#include "core/service/Waiter.h"
#include "growth/Land.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/WalkableArea.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// A layout entry names a platform like this:
//   {"name": "BurgerPlatform", "position": [0, 0, 0], "land": "BurgerLand",
//    "platformType": "Burger", "floor": [60, 60],
//    "foodStations": ["BurgerStation"],
//    "tables": ["BurgerTable1", "BurgerTable2"],
//    "tableTiles": [{"name": "BurgerTableUnlock1", "table": "BurgerTable3",
//                    "uniqueSaveName": "BurgerFirstTable1", "price": 25}],
//    "customerSpawn": "BurgerCustomerSpawn", "firstCustomerSpawn": "BurgerFirstCustomerSpawn",
//    "exit": "BurgerCustomerExit", "waiterSpawn": "BurgerWaiterSpawn"}
// Tables named in "tables" stand open from the start; the tiles' tables wait
// hidden until bought.
const char* const kPlatforms[] = {"BurgerPlatform", "SushiPlatform", "CafePlatform",
                                  "PizzaPlatform",  "BBQPlatform",   "WinePlatform"};

// An absent field, or one that is not a string, gives null and places nothing, so the platform's
// matching point stays unset.
engine::GameObject* Point(const SceneLayout& layout, const nlohmann::json& entry, const char* field,
                          engine::Transform* parent) {
    if (!entry.contains(field) || !entry[field].is_string()) return nullptr;
    return layout.Place(entry[field].get<std::string>(), parent);
}

// The offset is in the parent's local space, so the child keeps its place when the parent moves or
// turns.
engine::GameObject* Child(const std::string& name, engine::Transform* parent,
                          engine::Vector3 local) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

// Returned as TableBase, although the component added is a Table; the pay tile loop casts it back.
TableBase* BuildTable(const std::string& name, const SceneLayout& layout, engine::Transform* parent,
                      PlatformType type) {
    engine::GameObject* object = layout.Place(name, parent);
    auto* table = object->AddComponent<Table>();
    table->platformType = type;
    AddTablePoints(table);
    return table;
}

// One build serves both kinds of customer: `vip` picks the component and adds the sign, and the
// rest is the same. `sprites` must already hold the platform's full menu.
engine::GameObject* CustomerTemplate(const std::string& name, PlatformType type, bool vip,
                                     const std::vector<std::string>& sprites) {
    engine::GameObject* t = engine::GameObject::CreateTemplate(name);
    // WaiterShell sets the same 3.5 on its own, so a change here does not reach the waiters.
    t->AddComponent<engine::NavMeshAgent>()->speed = 3.5f;
    t->AddComponent<engine::CapsuleCollider>();
    engine::GameObject* body = engine::GameObject::Create("Body", t->transform);
    body->AddComponent<engine::Animator>();
    engine::GameObject* bubble = Child("OrderBubble", t->transform, {0.0f, 3.0f, 0.0f});
    bubble->AddComponent<engine::SpriteRenderer>();
    // VipCustomer converts to Customer here, so the fields below are filled in once for either
    // kind.
    Customer* customer = vip ? t->AddComponent<VipCustomer>() : t->AddComponent<Customer>();
    customer->orderSprite = bubble;
    customer->orderSprites = sprites;
    customer->pricingSettings = PricingSettings::For(type);
    customer->platformType = type;
    customer->upgrades = ScriptableBase::Load<CustomerUpgrades>();
    if (vip) {
        // The holder carries the height of 4 and the sign starts at the holder's origin, so the
        // bounce component sits on an object whose own local position begins at zero.
        engine::GameObject* holder = Child("VipSignHolder", t->transform, {0.0f, 4.0f, 0.0f});
        Child("VipSign", holder->transform, {})->AddComponent<VipSignBounce>();
    }
    return t;
}


// Results follow the order of `names`, and a name listed twice comes back twice. Anything but an
// array gives an empty list, and entries that are not strings are passed over.
std::vector<FoodSpawnerBase*> StationsNamed(const nlohmann::json& names) {
    std::vector<FoodSpawnerBase*> out;
    if (!names.is_array()) return out;
    // Fetched once and reused for all the names, rather than searching the scene again for each.
    const std::vector<FoodSpawnerBase*> all = engine::FindObjectsOfType<FoodSpawnerBase>(true);
    for (const auto& name : names) {
        if (!name.is_string()) continue;
        bool found = false;
        for (FoodSpawnerBase* station : all)
            if (station->gameObject->name == name.get<std::string>()) {
                // The first station with this name wins; others that share it are ignored.
                out.push_back(station);
                found = true;
                break;
            }
        // An unknown name costs only that food: the warning is logged and the remaining names are
        // still matched.
        if (!found)
            engine::Log::Warning("Platform food station '" + name.get<std::string>() +
                                 "' is not in the scene");
    }
    return out;
}

// A name without an entry is skipped silently, as a layout need not have all the platforms. An
// unknown type or land is logged and skipped. Both exits come before anything is placed, so no
// half-built platform is left behind.
void BuildPlatform(GameplayScene& scene, const std::string& name) {
    const SceneLayout& layout = scene.layout;
    const nlohmann::json& entry = layout.Entry(name);
    if (entry.is_null()) return;
    // A missing type counts as Burger and a missing land as BurgerLand, so only a value that is
    // present but unknown reaches the warning below.
    const auto type = ParseEnum<PlatformType>(entry.value("platformType", std::string("Burger")));
    const auto landType = ParseEnum<LandType>(entry.value("land", std::string("BurgerLand")));
    if (!type || !landType) {
        engine::Log::Warning("Platform '" + name + "' names an unknown platform type or land");
        return;
    }
    engine::GameObject* landRoot = scene.Land(*landType);
    // Without a land root the platform is still built, but with a null parent, no floor and no
    // Land link.
    engine::Transform* parent = landRoot ? landRoot->transform : nullptr;
    const std::string typeName = EnumName(*type);

    // The conditional yields a temporary, and binding it to this const reference keeps it alive to
    // the end of the function, in the empty case too.
    const nlohmann::json& floorSize = entry.contains("floor") ? entry["floor"] : nlohmann::json();
    // The floor belongs to the land and not to the platform, so the first platform with a valid
    // size sets it and later ones on the same land leave it alone. The two numbers are x and z:
    // [60, 40] becomes {60, 0, 40}.
    if (landRoot && !landRoot->GetComponent<engine::WalkableArea>() && floorSize.is_array() &&
        floorSize.size() == 2 && floorSize[0].is_number() && floorSize[1].is_number()) {
        auto* floor = landRoot->AddComponent<engine::WalkableArea>();
        floor->size = {engine::json::Get<float>(floorSize[0]), 0.0f,
                       engine::json::Get<float>(floorSize[1])};
    }

    engine::GameObject* object = layout.Place(name, parent);
    auto* platform = object->AddComponent<Platform>();
    platform->platformType = *type;
    platform->landType = *landType;
    if (landRoot) platform->land = landRoot->GetComponent<Land>();

    // The menu is what the named stations hand out; waiters fetch beside each station.
    std::vector<std::string> sprites;
    // Foods, pickup points and sprites grow together, so one index means the same station in all
    // three. The tutorial's BuildFoodMarkers pairs foods with pickup points that way. A station
    // without a prefab is skipped before the first push, which keeps the lists aligned.
    for (FoodSpawnerBase* station :
         StationsNamed(entry.value("foodStations", nlohmann::json::array()))) {
        engine::GameObject* food = station->GetPrefab();
        if (!food) continue;
        platform->foods.emplace_back(food);
        platform->waiterFoodPickupPoints.emplace_back(
            Child("WaiterPickupPoint", station->transform, {0.0f, 0.0f, 0.0f}));
        sprites.push_back(food->name);
    }
    // The build goes on after this warning, with an empty menu.
    if (platform->foods.empty())
        engine::Log::Warning("Platform '" + name + "' has no food to sell");

    platform->customerPrefab = CustomerTemplate(typeName + "Customer", *type, false, sprites);
    // The loaded settings are copied first, so this platform's VIP template goes into its own copy
    // and not into the object that Load returned.
    auto vip = std::make_shared<VipSettings>(*ScriptableBase::Load<VipSettings>());
    vip->vipCustomerPrefabs = {CustomerTemplate(typeName + "VipCustomer", *type, true, sprites)};
    platform->vipSettings = vip;
    platform->waiterPrefab = WaiterTemplate(typeName + "Waiter");
    // The four points hang under the land root, whereas the tables and pay tiles below are
    // children of the platform.
    platform->customerSpawnPosition = Point(layout, entry, "customerSpawn", parent);
    platform->firstCustomerSpawnPosition = Point(layout, entry, "firstCustomerSpawn", parent);
    platform->exitPosition = Point(layout, entry, "exit", parent);
    platform->waiterSpawnPosition = Point(layout, entry, "waiterSpawn", parent);

    for (const auto& table : entry.value("tables", nlohmann::json::array()))
        if (table.is_string())
            BuildTable(table.get<std::string>(), layout, object->transform, *type);

    // A tile needs both a name and a table to be built. The save name falls back to empty and the
    // price to 0; the tutorial does not count a tile with an empty save name among its first
    // tables.
    for (const auto& tile : entry.value("tableTiles", nlohmann::json::array())) {
        if (!tile.is_object() || !tile.contains("name") || !tile.contains("table")) continue;
        TableBase* table =
            BuildTable(tile["table"].get<std::string>(), layout, object->transform, *type);
        table->gameObject->SetActive(false);
        engine::GameObject* pad = layout.Place(tile["name"].get<std::string>(), object->transform);
        auto* box = pad->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {2.5f, 1.0f, 2.5f};
        auto* unlock = pad->AddComponent<TableUnlock>();
        unlock->pricing = PricingSettings::For(*type);
        unlock->platformType = *type;
        // BuildTable adds a Table and returns it as its base, so the cast recovers the same
        // component.
        unlock->table = dynamic_cast<Table*>(table);
        unlock->uniqueSaveName = tile.value("uniqueSaveName", std::string());
        unlock->price = engine::json::Value(tile, "price", 0);
        unlock->tableUnlockUI = Child("TileVisual", pad->transform, {});
    }
}

}  // namespace

// Takes the base type, so other kinds of table can have the same points. The offsets are local:
// the seat at z -1 follows the table's rotation.
void AddTablePoints(TableBase* table) {
    engine::Transform* at = table->transform;
    // Seat in front of the table, the server beside it.
    table->sitPosition = Child("SitPosition", at, {0.0f, 0.0f, -1.0f});
    table->lookPosition = Child("LookPosition", at, {0.0f, 0.0f, 0.0f});
    table->servePosition = Child("ServePosition", at, {0.0f, 1.0f, 0.0f});
    engine::GameObject* sign = Child("VipTableSign", at, {0.0f, 2.5f, 0.0f});
    sign->transform->SetLocalScale(
        {TableBase::VipSignScale, TableBase::VipSignScale, TableBase::VipSignScale});
    sign->SetActive(false);
    table->vipTableSign = sign;
}

// The tray comes back through the reference because the caller must link it to whichever waiter
// component it adds. The value passed in is overwritten.
engine::GameObject* WaiterShell(const std::string& name, engine::GameObject*& tray) {
    engine::GameObject* t = engine::GameObject::CreateTemplate(name);
    t->tag = "Waiter";
    t->AddComponent<engine::NavMeshAgent>()->speed = 3.5f;
    // Kinematic, so the nav agent and not physics forces moves the body.
    t->AddComponent<engine::Rigidbody>()->isKinematic = true;
    // Tall enough to meet money flying in at a waiter's chest height.
    auto* collider = t->AddComponent<engine::BoxCollider>();
    // A centre of 1 with a height of 2 spans y 0 to 2. The tray at height 1.2 lies within that
    // span, and at z 0.6 it sits just ahead of the box's front face at 0.5.
    collider->center = {0.0f, 1.0f, 0.0f};
    collider->size = {1.0f, 2.0f, 1.0f};
    engine::GameObject* body = engine::GameObject::Create("Body", t->transform);
    body->AddComponent<engine::Animator>();
    tray = Child("Tray", t->transform, {0.0f, 1.2f, 0.6f});
    // Local z up, as the stations stack foods along the tray's local z.
    tray->transform->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    return t;
}

// Adds the Waiter component to the shared shell, then links the shell's tray and the loaded
// upgrades to it.
engine::GameObject* WaiterTemplate(const std::string& name) {
    engine::GameObject* tray = nullptr;
    engine::GameObject* t = WaiterShell(name, tray);
    auto* waiter = t->AddComponent<Waiter>();
    waiter->tray = tray;
    waiter->upgrades = ScriptableBase::Load<WaiterUpgrades>();
    return t;
}

void BuildService(GameplayScene& scene) {
    // The order of the list matters where platforms share a land, as the first with a valid floor
    // size sets that land's floor.
    for (const char* name : kPlatforms) BuildPlatform(scene, name);
}

}  // namespace scenes
