/*
 * Turns the layout entries of a resource-based level into working kitchens. BuildKitchen first
 * makes one box template and one supply truck, then passes both to BuildKitchenOf for the kitchens
 * the layout has entries for. That function looks up a platform that already exists, hangs
 * machines, supply area, worker and pads under it, and writes them into the platform's fields and
 * the truck's list of stops. Platforms, player, HUD and customer templates are found here and not
 * created, so they have to be built earlier. Upgrade pads get their HUD buttons through MakePadUi
 * and WirePadUi, and the caller links the rewarded button to its pad.
 */
#include "scenes/KitchenFeature.h"
#include "scenes/RewardsFeature.h"

#include <memory>
#include <string>
#include <vector>

#include "ads/ResourceProcessorPopupRewarded.h"
#include "ads/ResourceSupplyUpgradePopupRewardedButton.h"
#include "ads/ResourceWorkerUpgradePopupRewardedButton.h"
#include "core/VipSettings.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/carrying/Player.h"
#include "core/kitchen/BurgerResourceProcessor.h"
#include "core/kitchen/CoffeeResourceProcessor.h"
#include "core/kitchen/CustomerOrderTracker.h"
#include "core/kitchen/DonutResourceProcessor.h"
#include "core/kitchen/FoodReceiver.h"
#include "core/kitchen/PizzaResourceProcessor.h"
#include "core/kitchen/Resource.h"
#include "core/kitchen/ResourceDropper.h"
#include "core/kitchen/ResourceProcessorUpgradePopup.h"
#include "core/kitchen/ResourceProcessorUpgrades.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/kitchen/ResourceSupplyUpgradePopup.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/ResourceWorker.h"
#include "core/kitchen/ResourceWorkerActivator.h"
#include "core/kitchen/SushiResourceProcessor.h"
#include "core/service/Customer.h"
#include "core/service/Platform.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// A layout entry names one platform's kitchen like this:
//   {"name": "BurgerKitchen", "platform": "BurgerPlatform", "truckStopX": 0,
//    "machines": [{"name": "BurgerMachine", "kind": "Burger", "food": "Burger"},
//                 {"name": "SandwichMachine", "kind": "Burger", "food": "Sandwich"}],
//    "supplyArea": "BurgerSupplyArea", "supplyBase": "BurgerSupplyBase",
//    "supplyUpgradePad": "BurgerSupplyUpgradePad",
//    "worker": "BurgerResourceWorker", "workerPad": "BurgerWorkerPad"}
// Every machine name is placed from its own entry; its pads stand in front
// of it. "SupplyTruck" and "SupplyTruckEnd" are the road's two ends.
const char* const kKitchens[] = {"BurgerKitchen", "SushiKitchen", "CafeKitchen", "PizzaKitchen"};

// Points enough for the largest capacities of the settings.
constexpr int kStockPoints = 12;
// Nine points fill a 3 by 3 layer on the supply area and the other three start a second layer, so
// a change here also changes the height of the pile.
constexpr int kAreaPoints = 12;
// Two rows of three; BuildKitchen's x and z formula assumes this shape.
constexpr int kTruckInsidePoints = 6;
// Serves as both the name and the tag of the box template.
constexpr const char* kBoxTag = "ResourceBox";

// The offset is local, so the child follows its parent when that is moved or turned.
engine::GameObject* Child(const std::string& name, engine::Transform* parent,
                          engine::Vector3 local) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

engine::BoxCollider* Trigger(engine::GameObject* object, engine::Vector3 size) {
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return box;
}

engine::Text* Label(const std::string& name, engine::Transform* parent) {
    return engine::GameObject::Create(name, parent)->AddComponent<engine::Text>();
}

// A pad's HUD button with its cost and level labels and its rewarded twin,
// all hidden until the player steps on the pad.
struct PadUi {
    engine::Button* button = nullptr;
    engine::Text* cost = nullptr;
    engine::Text* level = nullptr;
    engine::Text* adLevel = nullptr;
    engine::GameObject* adButton = nullptr;
};

// The two buttons are siblings on the HUD, not parent and child, so one can be shown without the
// other. The Rewarded component is only added here; the caller fetches it from adButton and points
// it at its pad, because the field for that has a different name in each Rewarded type.
template <class Rewarded>
PadUi MakePadUi(GameplayScene& scene, const std::string& name) {
    // Without a HUD the buttons are still created, just with no parent, so the pads always get
    // valid pointers.
    engine::Transform* hud = scene.hud ? scene.hud->transform : nullptr;
    PadUi ui;
    engine::GameObject* button = engine::GameObject::Create(name + "Button", hud);
    ui.button = button->AddComponent<engine::Button>();
    ui.cost = Label("Cost", button->transform);
    ui.level = Label("Level", button->transform);
    ui.adButton = engine::GameObject::Create(name + "AdButton", hud);
    ui.adButton->AddComponent<engine::Button>();
    ui.adButton->AddComponent<Rewarded>();
    ui.adLevel = Label("Level", ui.adButton->transform);
    button->SetActive(false);
    ui.adButton->SetActive(false);
    return ui;
}

// Hands a pad's HUD to its upgrade component; the pad kinds name the parts alike.
template <class Pad>
void WirePadUi(Pad* pad, const PadUi& ui) {
    // Pad must have these five fields under exactly these names, or the template does not compile.
    // Click listeners are not part of this step.
    pad->upgradeButton = ui.button;
    pad->upgradeCostText = ui.cost;
    pad->levelText = ui.level;
    pad->adButtonLevelText = ui.adLevel;
    pad->buyWithAdButton = ui.adButton;
}

// The tag doubles as the template's name, and for food that name later becomes the order sprite
// name in BuildKitchenOf.
engine::GameObject* Template(const std::string& tag, int layer) {
    engine::GameObject* t = engine::GameObject::CreateTemplate(tag);
    t->tag = tag;
    t->layer = layer;
    return t;
}

// The kind is compared exactly, with case. Pizza, Coffee and Donut need no extra parts, while
// Sushi gets a chef and Burger gets a slot material and a belt.
ResourceProcessorBase* AddMachine(engine::GameObject* object, const std::string& kind) {
    if (kind == "Pizza") return object->AddComponent<PizzaResourceProcessor>();
    if (kind == "Coffee") return object->AddComponent<CoffeeResourceProcessor>();
    if (kind == "Donut") return object->AddComponent<DonutResourceProcessor>();
    if (kind == "Sushi") {
        auto* sushi = object->AddComponent<SushiResourceProcessor>();
        auto* chef =
            Child("SushiChef", object->transform, {0, 0, 1})->AddComponent<engine::Animator>();
        // Both triggers are declared before the processor receives the animator, so they exist by
        // the time it can use them.
        chef->AddParameter("Rotate", engine::Animator::ParameterType::Trigger);
        chef->AddParameter("Throw", engine::Animator::ParameterType::Trigger);
        sushi->sushiChefAnimator = chef;
        return sushi;
    }
    // A misspelt kind such as "burger" is reported but still gives a Burger machine, so the
    // platform does not end up one machine short.
    if (kind != "Burger")
        engine::Log::Warning("Kitchen machine kind '" + kind + "' is unknown; using Burger");
    auto* burger = object->AddComponent<BurgerResourceProcessor>();
    // Created anew for each burger machine, so two machines on one platform do not share this
    // material object.
    burger->slotDefaultMat = std::make_shared<engine::Material>();
    burger->slotDefaultMat->name = "SlotDefault";
    auto* belt =
        Child("Belt", object->transform, {0, 0.5f, 0})->AddComponent<engine::MeshRenderer>();
    engine::Material beltMaterial;
    beltMaterial.name = "Belt";
    belt->SetMaterial(beltMaterial);
    burger->bandMeshRenderers.push_back(belt);
    return burger;
}

struct Kitchen {
    Platform* platform = nullptr;
    std::vector<ResourceProcessorBase*> machines;
    ResourceTaker* taker = nullptr;
    float stopX = 0.0f;
    std::vector<engine::Vector3> areaPoints;
};

ResourceProcessorBase* BuildMachine(GameplayScene& scene, Platform* platform,
                                    const nlohmann::json& m, engine::GameObject* boxTemplate,
                                    v2::Player* player, int foodLayer) {
    const std::string name = m.value("name", std::string());
    const std::string food = m.value("food", std::string("Burger"));
    // Without a name there is nothing to look up in the layout. The null result tells
    // BuildKitchenOf to leave this entry out of its lists.
    if (name.empty()) return nullptr;
    engine::GameObject* object = scene.layout.Place(name, platform->transform);
    ResourceProcessorBase* machine = AddMachine(object, m.value("kind", std::string("Burger")));
    machine->platform = platform;
    machine->foodPrefab = Template(food, foodLayer);
    MakeGildable(machine->foodPrefab.Get(), platform->landType);
    // The truck and the machines point to the same template, so a change to it affects boxes
    // throughout the level.
    machine->resourcePrefab = boxTemplate;
    const engine::Vector3 at = object->transform->Position();
    // Boxes are stacked four to a row and three rows high, using integer division for the row.
    // Point 5 has column 1 and row 1, which gives x -0.6, y 0.9 and z -1 from the machine. These
    // are fixed positions added to the machine's own, so its rotation plays no part and a later
    // move does not carry them along.
    for (int i = 0; i < kStockPoints; ++i)
        machine->stack.resourceSpawnPoints.push_back(
            at + engine::Vector3{-1.0f + 0.4f * (i % 4), 0.5f + 0.4f * (i / 4), -1.0f});
    // The same four by three pattern with wider steps, on the opposite side from the boxes. Point
    // 11 is column 3, row 2: x 1.2, y 1.6, z 1.
    for (int i = 0; i < kStockPoints; ++i)
        machine->stack.foodSpawnPoints.push_back(
            at + engine::Vector3{-1.2f + 0.8f * (i % 4), 1.0f + 0.3f * (i / 4), 1.0f});
    // The slots use the same x step and z as the food points, so slot 2 at x 0.4 and y 0.9 lies
    // 0.1 below food point 2. Change both formulas together to keep food resting on its slot.
    for (int i = 0; i < ResourceAndFoodStack::SlotCount; ++i) {
        engine::GameObject* slot =
            Child("Slot" + std::to_string(i), object->transform, {-1.2f + 0.8f * i, 0.9f, 1.0f});
        slot->AddComponent<engine::MeshRenderer>();
        machine->stack.slots[std::size_t(i)] = slot;
    }
    // The three points form a straight line one unit long in z at height 1.2, with the middle
    // point exactly halfway.
    machine->resourceStartPoint = at + engine::Vector3{0, 1.2f, -0.5f};
    machine->resourceMidPoint = at + engine::Vector3{0, 1.2f, 0};
    machine->resourceEndPoint = at + engine::Vector3{0, 1.2f, 0.5f};
    // Must be made before the pickup pad, whose FoodReceiver is given this same label.
    machine->resourceCapacityText = Label("BoxCounter", object->transform);

    // Drop pad to the left in front, pickup pad to the right in front, upgrade pad behind.
    engine::GameObject* dropPad = Child(name + "DropPad", object->transform, {-1.5f, 0, -2.5f});
    // With the pads' centres at x -1.5 and 1.5 and a width of 2, the drop pad spans -2.5 to -0.5
    // and the pickup pad 0.5 to 2.5. The gap of one unit keeps the two triggers from overlapping.
    Trigger(dropPad, {2, 1, 2});
    auto* dropper = dropPad->AddComponent<ResourceDropper>();
    // This link is the way from a machine to its drop pad: the kitchen tutorial searches the
    // droppers for the one that points at a given machine.
    dropper->resProcessor = machine;
    // May be null, since BuildKitchen passes on a missing player unchanged.
    dropper->player = player;
    dropper->resDropRate = 0.2f;
    machine->resourceDropPoint = dropPad->transform->Position();

    // BuildKitchenOf finds this pad again by the machine's name plus "PickupPad", so the suffix
    // has to match in both places.
    engine::GameObject* pickupPad = Child(name + "PickupPad", object->transform, {1.5f, 0, -2.5f});
    Trigger(pickupPad, {2, 1, 2});
    engine::GameObject* spinnerObject = Child("Spinner", pickupPad->transform, {0, 0.1f, 0});
    auto* spinner = spinnerObject->AddComponent<engine::Image>();
    // A filled image can be drawn in part according to its fill amount, which a progress ring
    // needs.
    spinner->type = engine::Image::Type::Filled;
    spinnerObject->SetActive(false);
    auto* receiver = pickupPad->AddComponent<FoodReceiver>();
    receiver->resourceProcessor = machine;
    receiver->resourceCapacityText = machine->resourceCapacityText;
    receiver->spinner = spinner;
    receiver->spinnerObject = spinnerObject;
    receiver->countdown = engine::json::Value(m, "waitingTime", 0.5f);

    engine::GameObject* upgradePad = Child(name + "UpgradePad", object->transform, {0, 0, 2.8f});
    Trigger(upgradePad, {1.6f, 1, 1.6f});
    auto* popup = upgradePad->AddComponent<ResourceProcessorUpgradePopup>();
    popup->resourceProcessor = machine;
    // Chosen by platform type alone, so the machines of one platform ask for the same settings
    // whatever their kind.
    popup->upgradeSettings = ResourceProcessorUpgrades::ForPlatform(platform->platformType);
    const PadUi ui = MakePadUi<ResourceProcessorPopupRewarded>(scene, name + "Upgrade");
    WirePadUi(popup, ui);
    ui.adButton->GetComponent<ResourceProcessorPopupRewarded>()->resourceUpgrade = popup;
    // The pointer is captured by value because the click comes long after this function and its
    // locals are gone.
    ui.button->onClick.AddListener(popup, [popup] { popup->UpgradeResourceProcessor(); });
    popup->capacityTextRect = nullptr;
    return machine;
}

void BuildKitchenOf(GameplayScene& scene, const nlohmann::json& entry, ResourceSupplyTruck* truck,
                    engine::GameObject* boxTemplate, v2::Player* player, int foodLayer) {
    const SceneLayout& layout = scene.layout;
    const std::string platformName = entry.value("platform", std::string());
    engine::GameObject* platformObject = engine::GameObject::Find(platformName);
    Platform* platform = platformObject ? platformObject->GetComponent<Platform>() : nullptr;
    // Checked before anything is placed, so a wrong platform name leaves no half-built kitchen,
    // only the warning.
    if (!platform) {
        engine::Log::Warning("Kitchen '" + entry.value("name", std::string()) + "': no platform '" +
                             platformName + "'");
        return;
    }
    engine::Transform* parent = platform->transform;

    // The platform's menu is what its machines make; waiters fetch at the pickup pads.
    platform->foods.clear();
    // Foods, pickup points and sprites each gain one element per built machine, so the same index
    // means the same machine in all three. Entries that are skipped add to none of them. The
    // processors list is not cleared here.
    platform->waiterFoodPickupPoints.clear();
    std::vector<std::string> sprites;
    for (const auto& m : entry.value("machines", nlohmann::json::array())) {
        // Calling value() on something that is not a JSON object throws in nlohmann::json, so
        // stray entries are dropped first.
        if (!m.is_object()) continue;
        ResourceProcessorBase* machine =
            BuildMachine(scene, platform, m, boxTemplate, player, foodLayer);
        if (!machine) continue;
        platform->resourceProcessors.emplace_back(machine);
        platform->foods.emplace_back(machine->foodPrefab.Get());
        // Falls back to the machine itself when the pad is not found, which keeps the pickup
        // points in step with the foods.
        engine::Transform* pickup =
            machine->transform->Find(machine->gameObject->name + "PickupPad");
        platform->waiterFoodPickupPoints.emplace_back(pickup ? pickup->gameObject
                                                             : machine->gameObject);
        sprites.push_back(machine->foodPrefab->name);
    }
    // Only a warning: the kitchen is finished with however many machines there are.
    if (platform->resourceProcessors.size() != 2)
        engine::Log::Warning("Kitchen of '" + platformName + "' has " +
                             std::to_string(platform->resourceProcessors.size()) +
                             " machines, not two");
    // Customer templates were made before the menu was known.
    std::vector<engine::GameObject*> customerTemplates{platform->customerPrefab.Get()};
    // VIP settings are optional, and the VIP templates need the same menu as the ordinary
    // customer.
    if (platform->vipSettings)
        for (const auto& vip : platform->vipSettings->vipCustomerPrefabs)
            customerTemplates.push_back(vip.Get());
    // The templates themselves are changed, replacing any earlier sprite list. Empty references
    // and templates without a Customer component are passed over.
    for (engine::GameObject* prefab : customerTemplates)
        if (prefab)
            if (auto* customer = prefab->GetComponent<Customer>()) customer->orderSprites = sprites;

    // Supply area with its box points, counter and upgrade pad.
    const std::string areaName = entry.value("supplyArea", platformName + "SupplyArea");
    // When the entry leaves out the name, it is built from the full platform name:
    // "BurgerPlatform" gives "BurgerPlatformSupplyArea", not "BurgerSupplyArea". The other
    // defaults below follow the same pattern.
    engine::GameObject* area = layout.Place(areaName, parent);
    Trigger(area, {3, 1, 3});
    auto* taker = area->AddComponent<ResourceTaker>();
    taker->platformType = platform->platformType;
    taker->supplyManager = truck;
    taker->playerServer = player;
    taker->capacityText = Label("AreaCounter", area->transform);
    // The kitchen tutorial starts from this field and does nothing for a platform where it is
    // empty.
    platform->resourceTaker = taker;
    DistributePlatform stop;
    stop.platform = platform;
    // If truckStopX is absent, the truck's stop lines up with the supply area's own x.
    stop.xAllign = engine::json::Value(entry, "truckStopX", area->transform->Position().x);
    const engine::Vector3 areaAt = area->transform->Position();
    // Column is i % 3, depth is (i / 3) % 3 and layer is i / 9. Point 10 gives column 1, depth 0,
    // layer 1, so it lies at x 0, y 0.3, z -0.8 from the area.
    for (int i = 0; i < kAreaPoints; ++i)
        stop.resourcePoints.push_back(areaAt + engine::Vector3{-0.8f + 0.8f * (i % 3),
                                                               0.3f * (i / 9),
                                                               -0.8f + 0.8f * ((i / 3) % 3)});
    // Added after the points are filled in, because push_back stores a copy and later changes to
    // stop would be lost.
    truck->platformsToDistribute.push_back(stop);

    platform->resourceWorkerSupplyBasePoint =
        layout.Place(entry.value("supplyBase", platformName + "SupplyBase"), parent);

    engine::GameObject* supplyPad =
        layout.Place(entry.value("supplyUpgradePad", platformName + "SupplyUpgradePad"), parent);
    Trigger(supplyPad, {1.6f, 1, 1.6f});
    auto* supplyPopup = supplyPad->AddComponent<ResourceSupplyUpgradePopup>();
    supplyPopup->resourceTaker = taker;
    const PadUi supplyUi =
        MakePadUi<ResourceSupplyUpgradePopupRewardedButton>(scene, supplyPad->name);
    WirePadUi(supplyPopup, supplyUi);
    supplyUi.adButton->GetComponent<ResourceSupplyUpgradePopupRewardedButton>()->supplyUpgrade =
        supplyPopup;
    supplyUi.button->onClick.AddListener(supplyPopup,
                                         [supplyPopup] { supplyPopup->UpgradeResourceSupply(); });

    // The resource worker and its pad.
    engine::GameObject* figure =
        layout.Place(entry.value("worker", platformName + "ResourceWorker"), parent);
    auto* worker = figure->AddComponent<ResourceWorker>();
    worker->platform = platform;
    auto* agent = figure->AddComponent<engine::NavMeshAgent>();
    // Equal to the first of the default speeds further down; giving other speeds in the layout
    // does not change this starting value here.
    agent->speed = 3.0f;
    // The worker is built with agent and animator switched off, and nothing in this function turns
    // them on.
    agent->SetEnabled(false);
    worker->agent = agent;
    engine::GameObject* body = Child("Body", figure->transform, {});
    auto* animator = body->AddComponent<engine::Animator>();
    animator->AddParameter("isWalking", engine::Animator::ParameterType::Bool);
    animator->SetEnabled(false);
    worker->animator = animator;
    worker->resourceTakePoints.push_back(Child("Hands", figure->transform, {0, 1.2f, 0.5f}));

    engine::GameObject* workerPad =
        layout.Place(entry.value("workerPad", platformName + "WorkerPad"), parent);
    Trigger(workerPad, {1.6f, 1, 1.6f});
    auto* activator = workerPad->AddComponent<ResourceWorkerActivator>();
    activator->worker = worker;
    // Cost, prices and speeds are read from the pad's own layout entry, not from the kitchen's
    // entry.
    const nlohmann::json& w = layout.Entry(workerPad->name);
    activator->activateCost = engine::json::Value(w, "activateCost", 100);
    // The defaults hold three prices and four speeds, which fits one starting speed plus one per
    // purchase: 3.0 at first, 3.5 after paying 150, and 4.5 after the last. Keep the lists matched
    // when changing either.
    activator->workerUpgradePrices =
        engine::json::Value(w, "upgradePrices", std::vector<int>{150, 300, 600});
    activator->workerSpeedUpgrades =
        engine::json::Value(w, "speeds", std::vector<float>{3.0f, 3.5f, 4.0f, 4.5f});
    activator->workerUpgradeParticle = Child("UpgradeParticle", workerPad->transform, {});
    const PadUi workerUi =
        MakePadUi<ResourceWorkerUpgradePopupRewardedButton>(scene, workerPad->name);
    WirePadUi(activator, workerUi);
    workerUi.adButton->GetComponent<ResourceWorkerUpgradePopupRewardedButton>()->workerUpgrade =
        activator;
}

// The layer the carrying feature names "Food" (it is the one to name it).
int FoodLayer() {
    // An unknown name gives a negative number, which is no valid layer, so 0 is used instead. The
    // carrying feature therefore has to run first for food to land on its proper layer.
    const int layer = engine::LayerMask::NameToLayer(FoodSpawnerBase::FoodLayerName);
    return layer < 0 ? 0 : layer;
}

}  // namespace

void BuildKitchen(GameplayScene& scene) {
    // Returns before anything is created, so other styles get neither truck nor order tracker.
    if (scene.desc.style != LevelStyle::resourceBased) return;
    const SceneLayout& layout = scene.layout;
    if (scene.managers) scene.managers->AddComponent<CustomerOrderTracker>();
    v2::Player* player = scene.player ? scene.player->GetComponent<v2::Player>() : nullptr;

    engine::GameObject* boxTemplate = engine::GameObject::CreateTemplate(kBoxTag);
    boxTemplate->tag = kBoxTag;
    boxTemplate->AddComponent<Resource>();

    // The truck: its body drives along x from the road's start to its end.
    engine::GameObject* truckObject = layout.Place("SupplyTruck");
    auto* truck = truckObject->AddComponent<ResourceSupplyTruck>();
    // The door and the inside points are children of the body, so they travel with it while the
    // outer truck object keeps its place at the road's start.
    engine::GameObject* body = Child("TruckBody", truckObject->transform, {});
    engine::GameObject* door = Child("TruckDoor", body->transform, {1.6f, 0.37f, 0});
    truck->truck = body;
    truck->truckDoor = door;
    truck->truckStartPoint = truckObject->transform->Position();
    // The start must be set first, because a missing "SupplyTruckEnd" puts the end 60 units
    // further along x from it.
    truck->truckEndPoint =
        layout.Position("SupplyTruckEnd", truck->truckStartPoint + engine::Vector3{60, 0, 0});
    truck->resourcePrefab = boxTemplate;
    // Real child objects are used instead of fixed positions because these points have to move
    // with the truck. Point 4 is column 1 of the second row: x 0, y 0.5, z 0.5.
    for (int i = 0; i < kTruckInsidePoints; ++i)
        truck->insideResourcePoints.push_back(
            Child("Inside" + std::to_string(i), body->transform,
                  {-0.6f + 0.6f * (i % 3), 0.5f, -0.5f + 1.0f * (i / 3)}));

    const int foodLayer = FoodLayer();
    for (const char* name : kKitchens) {
        const nlohmann::json& entry = layout.Entry(name);
        // A kitchen without a layout entry is skipped silently, so a level may have fewer than
        // four. The order of kKitchens is also the order in which stops are added to the truck.
        if (entry.is_object()) BuildKitchenOf(scene, entry, truck, boxTemplate, player, foodLayer);
    }
}

}  // namespace scenes
