/*
 * Adds money, the player's carrying parts, the food stations and the serve texts to a scene that
 * already has its managers, player and HUD objects. BuildCarrying gives the money spawner its two
 * templates and then runs the three builders. Stations come from joining the kStations table with
 * the layout: the table says which spawner to add, and the layout says whether and where it
 * stands. Templates made here are handed to the components that use them.
 */
#include "scenes/CarryingFeature.h"
#include "scenes/RewardsFeature.h"

#include <string>

#include "core/MoneyType.h"
#include "core/PlayerUpgrades.h"
#include "core/ScriptableBase.h"
#include "core/carrying/AvocadoSpawner.h"
#include "core/carrying/BroccoliSpawner.h"
#include "core/carrying/BurgerSpawner.h"
#include "core/carrying/CoffeeSpawner.h"
#include "core/carrying/DonutSpawner.h"
#include "core/carrying/FoodSpawner.h"
#include "core/carrying/FriesSpawner.h"
#include "core/carrying/Money.h"
#include "core/carrying/MoneyHapticController.h"
#include "core/carrying/MoneySpawner.h"
#include "core/carrying/MoneyValuePopup.h"
#include "core/carrying/PizzaSpawner.h"
#include "core/carrying/Player.h"
#include "core/carrying/PlayerFoodSwing.h"
#include "core/carrying/SandwichSpawner.h"
#include "core/carrying/ServeTextPopup.h"
#include "core/carrying/Sushi1Spawner.h"
#include "core/carrying/Sushi2Spawner.h"
#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/camera/CameraTutorial.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// The layer food objects lie on, named here when the project has not named it.
constexpr int kFoodLayer = 8;
// Turned so that the tray's local z points up: carried items keep their
// stack height in local z and sway along local y.
constexpr engine::Vector3 kTrayEuler{-90.0f, 0.0f, 0.0f};
// Used both when the entry gives no number and when the number it gives is not positive.
constexpr float kDefaultWaitingTime = 1.0f;  // seconds

// A station entry of a layout:
//   {"name": "BurgerStation", "position": [-7, 0, -2], "land": "BurgerLand",
//    "food": "Burger", "waitingTime": 1.0}
// Every field but the name is optional; "food" is the tag of the food it
// produces (the kind's own food by default).
struct StationKind {
    // Serves as the layout key and as the name in the warning, so a kind yields at most one
    // station.
    const char* name;
    const char* food;
    // Adds the right spawner class and hands it the food. A function is needed because each class
    // keeps its food in a field of a different name.
    FoodSpawnerBase* (*add)(engine::GameObject* station, engine::GameObject* food);
};

// The field is a template argument, not a call argument, so every instance has the same signature
// and fits the plain pointer in StationKind. Add<BurgerSpawner, &BurgerSpawner::burgerPrefab> adds
// a BurgerSpawner and sets its burgerPrefab. The base pointer it returns lets BuildStations set
// the shared fields.
template <class S, engine::Ref<engine::GameObject> S::*field>
FoodSpawnerBase* Add(engine::GameObject* station, engine::GameObject* food) {
    S* spawner = station->AddComponent<S>();
    spawner->*field = food;
    return spawner;
}

const StationKind kStations[] = {
    {"BurgerStation", "Burger", &Add<BurgerSpawner, &BurgerSpawner::burgerPrefab>},
    {"FriesStation", "Fries", &Add<FriesSpawner, &FriesSpawner::friesPrefab>},
    {"CoffeeStation", "Coffee", &Add<CoffeeSpawner, &CoffeeSpawner::coffeePrefab>},
    {"DonutStation", "Donut", &Add<DonutSpawner, &DonutSpawner::donutPrefab>},
    {"PizzaStation", "Pizza", &Add<PizzaSpawner, &PizzaSpawner::pizzaPrefab>},
    {"SandwichStation", "Sandwich", &Add<SandwichSpawner, &SandwichSpawner::sandwichPrefab>},
    {"Sushi1Station", "Sushi1", &Add<Sushi1Spawner, &Sushi1Spawner::sushi1Prefab>},
    {"Sushi2Station", "Sushi2", &Add<Sushi2Spawner, &Sushi2Spawner::sushi2Prefab>},
    {"AvocadoStation", "Avocado", &Add<AvocadoSpawner, &AvocadoSpawner::avocadoPrefab>},
    {"BroccoliStation", "Broccoli", &Add<BroccoliSpawner, &BroccoliSpawner::broccoliPrefab>},
    {"FoodStation", "Food", &Add<FoodSpawner, &FoodSpawner::foodPrefab>},
};

const char* const kStreakTexts[] = {"Nice!", "Great!", "Awesome!", "Amazing!", "Unstoppable!"};

// A negative lookup means the name is not in use yet, and only then is layer 8 given it. If the
// project has already put the name on layer 10, the result is 10 and layer 8 is left alone.
int FoodLayer() {
    int layer = engine::LayerMask::NameToLayer(FoodSpawnerBase::FoodLayerName);
    if (layer < 0) {
        engine::LayerMask::SetLayerName(kFoodLayer, FoodSpawnerBase::FoodLayerName);
        layer = kFoodLayer;
    }
    return layer;
}

engine::GameObject* Child(const std::string& name, engine::Transform* parent,
                          engine::Vector3 local) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

// Both kinds of money are built alike and differ only in name and moneyType. The collider is a
// trigger, so money does not block whoever walks into it.
engine::GameObject* MoneyTemplate(const std::string& name, MoneyType type) {
    engine::GameObject* t = engine::GameObject::CreateTemplate(name);
    t->tag = "Money";
    auto* trigger = t->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.75f;
    engine::GameObject* trail = engine::GameObject::Create("Trail", t->transform);
    // Off in the template; the trail has a child object to itself.
    trail->AddComponent<engine::TrailRenderer>()->SetEnabled(false);
    t->AddComponent<Money>()->moneyType = type;
    return t;
}

void BuildPlayer(GameplayScene& scene) {
    engine::GameObject* object = scene.player;
    // Walking needs a body that its velocity moves, and pay tiles need one
    // whose contacts raise collision callbacks: a dynamic body on the ground plane.
    if (auto* body = object->GetComponent<engine::Rigidbody>()) body->isKinematic = false;

    engine::GameObject* model = Child("PlayerModel", object->transform, {});
    model->AddComponent<engine::Animator>();
    // The player object may already have children, so the model is moved to child index 0 whatever
    // was there before.
    model->transform->SetAsFirstSibling();
    // Parented to the model and not to the player object, so the tray follows the model's own
    // movement.
    engine::GameObject* tray = Child("Tray", model->transform, {0.0f, 1.2f, 0.8f});
    tray->transform->SetLocalEulerAngles(kTrayEuler);
    engine::GameObject* arrow = Child("ArrowDinamic", object->transform, {0.0f, 4.5f, 0.0f});

    engine::GameObject* popupObject = Child("MoneyPopup", object->transform, {0.0f, 3.5f, 0.0f});
    // The popup hangs under a 3D object, so it is given a RectTransform before its size can be
    // set.
    engine::EnsureRectTransform(popupObject)->SetSizeDelta({200.0f, 60.0f});
    popupObject->AddComponent<engine::Text>()->alignment = engine::Text::Alignment::Center;
    auto* popup = popupObject->AddComponent<MoneyValuePopup>();
    popupObject->SetActive(false);

    auto* player = object->AddComponent<v2::Player>();
    player->tray = tray;
    // The joystick, and the camera tutorial below, are searched for once among what has been built
    // so far. Whatever creates them has to run before BuildCarrying for the player to get them.
    player->joystick = engine::FindObjectOfType<engine::Joystick>(true);
    player->arrowDinamic = arrow;
    player->moneyPopupObj = popupObject;
    player->moneyValuePopup = popup;
    player->cameraTutorial = engine::FindObjectOfType<CameraTutorial>(true);
    player->upgrades = ScriptableBase::Load<PlayerUpgrades>();

    // Player and swing refer to each other, so both links are set here.
    auto* swing = object->AddComponent<PlayerFoodSwing>();
    swing->player = player;
    swing->curve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    swing->plateSwingLerpRatio = 2.0f;
    swing->plateSwingBackLerpRatio = 1.0f;
    player->foodSwing = swing;
}

// Goes through the table, not the layout, so a layout name that matches no kind is not looked at
// here. Optional fields of the wrong JSON type are passed over and the default stays.
void BuildStations(GameplayScene& scene) {
    const SceneLayout& layout = scene.layout;
    const int foodLayer = FoodLayer();
    for (const StationKind& kind : kStations) {
        if (!layout.Has(kind.name)) continue;
        const nlohmann::json& entry = layout.Entry(kind.name);
        engine::Transform* parent = nullptr;
        // An entry with no land, or one whose name does not parse, keeps BurgerLand for the food
        // and has no parent. A valid land without a root object still sets foodLand but leaves the
        // parent null.
        LandType foodLand = LandType::BurgerLand;
        if (entry.contains("land") && entry["land"].is_string()) {
            if (auto land = ParseEnum<LandType>(entry["land"].get<std::string>())) {
                foodLand = *land;
                if (engine::GameObject* root = scene.Land(*land)) parent = root->transform;
            }
        }
        std::string tag = kind.food;
        if (entry.contains("food") && entry["food"].is_string())
            tag = entry["food"].get<std::string>();
        float waitingTime = kDefaultWaitingTime;
        if (entry.contains("waitingTime") && entry["waitingTime"].is_number())
            waitingTime = engine::json::Get<float>(entry["waitingTime"]);
        // Written as a negated test so that NaN fails it too, which a plain "<= 0" would let
        // through. A value of -2 logs the warning and becomes 1.
        if (!(waitingTime > 0.0f)) {
            engine::Log::Warning(std::string("Food station '") + kind.name +
                                 "' has no positive waiting time; using 1 s");
            waitingTime = kDefaultWaitingTime;
        }

        // Each station gets a template of its own, even when two entries name the same food tag.
        engine::GameObject* food = engine::GameObject::CreateTemplate(tag);
        food->tag = tag;
        food->layer = foodLayer;
        MakeGildable(food, foodLand);

        engine::GameObject* station = layout.Place(kind.name, parent);
        auto* pad = station->AddComponent<engine::BoxCollider>();
        // A trigger, so the pad notices the player without blocking the way.
        pad->isTrigger = true;
        pad->size = {2.0f, 1.0f, 2.0f};
        engine::GameObject* holder = Child("Spinner", station->transform, {0.0f, 0.1f, 0.0f});
        auto* spinner = holder->AddComponent<engine::Image>();
        // A filled image at amount 0 shows nothing, and its object is off as well until food is
        // being made.
        spinner->type = engine::Image::Type::Filled;
        spinner->SetFillAmount(0.0f);
        holder->SetActive(false);

        FoodSpawnerBase* spawner = kind.add(station, food);
        spawner->spinner = spinner;
        spawner->spinnerObject = holder;
        // The countdown starts at the full waiting time and not at zero, so an entry with 2.5
        // starts with 2.5 seconds left.
        spawner->countdown = waitingTime;
        spawner->waitingTime = waitingTime;
    }
}

void BuildServeTexts(GameplayScene& scene) {
    engine::GameObject* text = engine::GameObject::CreateTemplate("ServeText");
    engine::EnsureRectTransform(text)->SetSizeDelta({600.0f, 120.0f});
    auto* label = text->AddComponent<engine::Text>();
    label->fontSize = 72.0f;
    label->alignment = engine::Text::Alignment::Center;

    auto* popup = scene.hud->AddComponent<ServeTextPopup>();
    popup->textPrefab = text;
    popup->popupParent = scene.hud;
    popup->textList.assign(std::begin(kStreakTexts), std::end(kStreakTexts));
    // A scene may have no map, in which case mapCamera keeps its default.
    if (scene.map) popup->mapCamera = scene.map->mapCamera;
}

}  // namespace

// The money templates are made before the spawner's fields are set from them, and DOLLAR and GOLD
// decide which kind a copy counts as.
void BuildCarrying(GameplayScene& scene) {
    auto* spawner = scene.managers->AddComponent<MoneySpawner>();
    spawner->moneyPrefab = MoneyTemplate("Money", MoneyType::DOLLAR);
    spawner->vipMoneyPrefab = MoneyTemplate("MoneyGolden", MoneyType::GOLD);
    scene.managers->AddComponent<MoneyHapticController>();
    BuildPlayer(scene);
    BuildStations(scene);
    BuildServeTexts(scene);
}

}  // namespace scenes
