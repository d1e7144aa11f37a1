// The frame a grown restaurant's service pays in game code: many customers
// that walk in, sit, order under a turning bubble, eat and leave, and waiters
// that idle, take orders, fetch food and serve, on one platform.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/TemporaryDataFolder.h"
#include "core/CustomerUpgrades.h"
#include "core/GameManager.h"
#include "core/PricingSettings.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "core/VipSettings.h"
#include "core/WaiterUpgrades.h"
#include "core/carrying/BurgerSpawner.h"
#include "core/carrying/Money.h"
#include "core/carrying/MoneySpawner.h"
#include "core/carrying/Player.h"
#include "core/carrying/PlayerFoodSwing.h"
#include "core/service/Customer.h"
#include "core/service/Platform.h"
#include "core/service/Table.h"
#include "core/service/Waiter.h"
#include "growth/Land.h"
#include "growth/MapRestaurantClick.h"
#include "growth/RivalPlatformSettings.h"
#include "growth/rival/AIPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/WalkableArea.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "presentation/ui/LookAtCamera.h"
#include "rewards/FoodMaterialChangeToGold.h"
#include "rewards/GoldenBurgerBoostManager.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

GameObject* At(const char* name, Vector3 position, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform->SetPosition(position);
    return go;
}

GameObject* CustomerTemplate(const std::shared_ptr<PricingSettings>& pricing,
                             const std::shared_ptr<CustomerUpgrades>& upgrades) {
    GameObject* t = GameObject::CreateTemplate("Customer");
    t->AddComponent<NavMeshAgent>();
    t->AddComponent<CapsuleCollider>();
    t->AddComponent<Animator>();
    GameObject* bubble = GameObject::Create("OrderBubble", t->transform);
    bubble->AddComponent<SpriteRenderer>();
    auto* c = t->AddComponent<Customer>();
    c->orderSprite = bubble;
    c->orderSprites = {"burger"};
    c->pricingSettings = pricing;
    c->upgrades = upgrades;
    return t;
}

GameObject* WaiterTemplate(const std::shared_ptr<WaiterUpgrades>& upgrades) {
    GameObject* t = GameObject::CreateTemplate("Waiter");
    t->AddComponent<NavMeshAgent>();
    t->AddComponent<Rigidbody>()->isKinematic = true;
    auto* body = t->AddComponent<BoxCollider>();
    body->center = {0.0f, 1.0f, 0.0f};
    body->size = {1.0f, 2.0f, 1.0f};
    auto* waiter = t->AddComponent<Waiter>();
    waiter->tray = GameObject::Create("Tray", t->transform);
    waiter->upgrades = upgrades;
    return t;
}

// A platform with `tables` tables in rows, a burger station and `waiters`
// waiters, run for a simulated minute so that every stage of service is busy.
// The customers and waiters walk with a bought speed upgrade, as in a grown game.
struct Restaurant {
    bench::TemporaryDataFolder folder;
    Engine engine;
    std::shared_ptr<PricingSettings> pricing = std::make_shared<PricingSettings>();
    std::shared_ptr<VipSettings> vip = std::make_shared<VipSettings>();
    std::shared_ptr<CustomerUpgrades> customerUpgrades = std::make_shared<CustomerUpgrades>();
    std::shared_ptr<WaiterUpgrades> waiterUpgrades = std::make_shared<WaiterUpgrades>();
    Platform* platform = nullptr;
    std::vector<Waiter*> waiters;

    Restaurant(int tables, int waiterCount) {
        customerUpgrades->extraSpeedLevels = {{0.5f, 100}, {1.0f, 200}};
        waiterUpgrades->extraSpeedLevels = {{0.5f, 100}, {1.0f, 200}};
        GameObject* managers = GameObject::Create("Managers");
        managers->tag = "Managers";
        managers->AddComponent<SaveManager>();
        managers->AddComponent<Score>();
        auto* levels = managers->AddComponent<UpgradeManager>();
        levels->IncreaseCustomerSpeedUpgradeLevel(LandType::BurgerLand);
        levels->IncreaseWaiterSpeedUpgradeLevel(LandType::BurgerLand, PlatformType::Burger);
        managers->AddComponent<GameManager>();
        auto* spawner = managers->AddComponent<MoneySpawner>();
        spawner->moneyPrefab = MoneyTemplate("Money", MoneyType::DOLLAR);
        spawner->vipMoneyPrefab = MoneyTemplate("GoldMoney", MoneyType::GOLD);

        GameObject* land = GameObject::Create("BurgerLand");
        land->AddComponent<Land>()->landType = LandType::BurgerLand;
        land->AddComponent<WalkableArea>()->size = {120.0f, 0.0f, 120.0f};

        GameObject* playerObject = At("Player", {0.0f, 0.0f, -50.0f});
        playerObject->tag = "Player";
        playerObject->AddComponent<Rigidbody>()->isKinematic = true;
        playerObject->AddComponent<SphereCollider>()->radius = 0.5f;
        playerObject->AddComponent<v2::Player>()->tray =
            GameObject::Create("Tray", playerObject->transform);

        GameObject* burger = GameObject::CreateTemplate("Burger");
        burger->tag = "Burger";
        platform = GameObject::Create("BurgerPlatform", land->transform)->AddComponent<Platform>();
        platform->land = land->GetComponent<Land>();
        platform->foods = {burger};
        platform->customerPrefab = CustomerTemplate(pricing, customerUpgrades);
        vip->canVipEnter = false;
        platform->vipSettings = vip;
        platform->waiterPrefab = WaiterTemplate(waiterUpgrades);
        platform->customerSpawnPosition = At("Spawn", {-30.0f, 0.0f, 30.0f});
        platform->exitPosition = At("Exit", {-32.0f, 0.0f, 32.0f});
        platform->waiterSpawnPosition = At("WaiterSpawn", {30.0f, 0.0f, 0.0f});

        GameObject* station = At("BurgerStation", {20.0f, 0.0f, -10.0f});
        station->AddComponent<BoxCollider>()->isTrigger = true;
        station->AddComponent<BurgerSpawner>()->burgerPrefab = burger;
        GameObject* pickup = GameObject::Create("WaiterPickupPoint", station->transform);
        pickup->transform->SetLocalPosition({0.0f, 0.0f, -1.0f});
        platform->waiterFoodPickupPoints = {pickup};

        for (int i = 0; i < tables; ++i) {
            GameObject* object = At("Table", {-20.0f + 4.0f * static_cast<float>(i % 10), 0.0f,
                                              -20.0f + 4.0f * static_cast<float>(i / 10)});
            auto* table = object->AddComponent<Table>();
            table->platformType = PlatformType::Burger;
            GameObject* sit = GameObject::Create("Sit", object->transform);
            sit->transform->SetLocalPosition({0.0f, 0.0f, -1.0f});
            table->sitPosition = sit;
        }
        engine.Step(kFrame);
        for (int i = 0; i < waiterCount; ++i)
            waiters.push_back(dynamic_cast<Waiter*>(platform->InstantiateWaiter()));
        for (int i = 0; i < 60 * 60; ++i) engine.Step(kFrame);
    }

    static GameObject* MoneyTemplate(const char* name, MoneyType type) {
        GameObject* t = GameObject::CreateTemplate(name);
        t->tag = "Money";
        t->AddComponent<SphereCollider>()->isTrigger = true;
        t->AddComponent<Money>()->moneyType = type;
        return t;
    }
};

// The actors' progress lines are left out: their cost is the logger's, not
// the game code's this measures.
void BM_ServiceFrame(benchmark::State& state) {
    const LogLevel level = Log::MinimumLevel();
    Log::SetMinimumLevel(LogLevel::Error);
    Restaurant restaurant(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) restaurant.engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * (state.range(0) + state.range(1)));
    Log::SetMinimumLevel(level);
}
BENCHMARK(BM_ServiceFrame)->Args({20, 4})->Args({60, 12})->Unit(benchmark::kMicrosecond);

// One walk-speed read of every customer and waiter, as each of them makes in
// every frame: upgrade level and table row, with nothing bought in between.
void BM_WalkSpeedReads(benchmark::State& state) {
    const LogLevel level = Log::MinimumLevel();
    Log::SetMinimumLevel(LogLevel::Error);
    Restaurant restaurant(60, 12);
    std::vector<CustomerBase*> customers;
    for (const auto& c : restaurant.platform->customers)
        if (c) customers.push_back(c.Get());
    const std::vector<Waiter*>& waiters = restaurant.waiters;
    for (auto _ : state) {
        float sum = 0.0f;
        for (CustomerBase* c : customers) sum += c->GetWalkSpeed();
        for (Waiter* w : waiters) sum += w->GetWalkSpeed();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(customers.size() + waiters.size()));
    Log::SetMinimumLevel(level);
}
BENCHMARK(BM_WalkSpeedReads)->Unit(benchmark::kMicrosecond);

// A regild of a golden land's foods, as each food pickup asks for while the
// boost runs: every food in the scene hears it, most already gold.
void BM_RegildFoods(benchmark::State& state) {
    bench::TemporaryDataFolder folder;
    Engine engine;
    const auto gold = std::make_shared<Material>("Gold");
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* food = GameObject::Create("Burger");
        food->tag = "Burger";
        food->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Bun"));
        food->AddComponent<FoodMaterialChangeToGold>()->landType = LandType::BurgerLand;
    }
    engine.Step(kFrame);
    for (auto _ : state)
        GoldenBurgerBoostManager::onGoldenBurgerActive.Invoke(LandType::BurgerLand, gold, nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RegildFoods)->Arg(200)->Unit(benchmark::kMicrosecond);

// A walking player's carried stack of `n` items, swayed along a designer's
// curve on every fixed step, as a grown game's player carries it for minutes.
void BM_CarriedStackSway(benchmark::State& state) {
    bench::TemporaryDataFolder folder;
    Engine engine;
    auto* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
    stick->SetDirection({0.0f, 1.0f});
    GameObject* object = GameObject::Create("Player");
    GameObject* tray = GameObject::Create("Tray", object->transform);
    tray->transform->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    auto* player = object->AddComponent<v2::Player>();
    player->tray = tray;
    player->joystick = stick;
    auto* swing = object->AddComponent<PlayerFoodSwing>();
    swing->curve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    swing->curve.AddKey(0.5f, 0.8f);
    player->foodSwing = swing;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* food = GameObject::Create("Burger", tray->transform);
        food->transform->SetLocalPosition({0.0f, 0.0f, 0.2f * static_cast<float>(i)});
    }
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CarriedStackSway)->Arg(40)->Unit(benchmark::kMicrosecond);

// The price signs of a grown restaurant's table tiles, each turned to face
// away from a camera that follows the walking player (arg 1) or stands still
// while an ad covers the game (arg 0).
void BM_SignsFaceTheCamera(benchmark::State& state) {
    bench::TemporaryDataFolder folder;
    Engine engine;
    GameObject* camera = At("Main Camera", {0.0f, 16.0f, -15.0f});
    camera->AddComponent<Camera>();
    for (int i = 0; i < 60; ++i) {
        GameObject* tile = At("TableSlot", {4.0f * static_cast<float>(i % 10), 0.0f,
                                            4.0f * static_cast<float>(i / 10)});
        GameObject* sign = GameObject::Create("PriceText", tile->transform);
        sign->transform->SetLocalPosition({0.0f, 1.0f, 0.0f});
        sign->AddComponent<LookAtCamera>();
    }
    engine.Step(kFrame);
    const bool moving = state.range(0) != 0;
    float x = 0.0f;
    for (auto _ : state) {
        if (moving) {
            x += 0.05f;
            if (x > 20.0f) x = 0.0f;
            camera->transform->SetPosition({x, 16.0f, -15.0f});
        }
        engine.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_SignsFaceTheCamera)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Money that lies uncollected around a grown restaurant, for a player out of
// reach: every piece checks for its collector twenty times a second. A fixed
// count of frames, well inside the money's lifetime.
void BM_LyingMoneyChecks(benchmark::State& state) {
    bench::TemporaryDataFolder folder;
    Engine engine;
    GameObject* playerObject = At("Player", {0.0f, 0.0f, -80.0f});
    playerObject->tag = "Player";
    auto* player = playerObject->AddComponent<v2::Player>();
    player->tray = GameObject::Create("Tray", playerObject->transform);
    GameObject* money = Restaurant::MoneyTemplate("Money", MoneyType::DOLLAR);
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* copy = Instantiate(
            money, {static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)}, Quaternion{});
        copy->GetComponent<Money>()->target = player;
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LyingMoneyChecks)->Arg(200)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// The world map's tappable restaurants and the rivals' name labels between
// taps: every restaurant polls the pointer and every label faces the camera's
// way each frame, with no press, no finger and the camera and the standing
// rivals still, as through most of a session (arg: how many of each).
void BM_MapAtRest(benchmark::State& state) {
    bench::TemporaryDataFolder folder;
    Engine engine;
    GameObject* camera = At("Main Camera", {0.0f, 90.0f, -300.0f});
    camera->transform->SetEulerAngles({20.0f, 0.0f, 0.0f});
    camera->AddComponent<Camera>();
    const auto rival = std::make_shared<RivalPlatformSettings>();
    for (int i = 0; i < state.range(0); ++i) {
        const Vector3 at{6.0f * static_cast<float>(i), 0.0f, 0.0f};
        GameObject* restaurant = At("MapRestaurant", at);
        restaurant->AddComponent<BoxCollider>()->size = {4.0f, 4.0f, 4.0f};
        restaurant->AddComponent<MapRestaurantClick>();
        GameObject* character = At("Rival", at + Vector3{0.0f, 0.0f, 5.0f});
        auto* ai = character->AddComponent<AIPlayer>();
        ai->rivalsettings = rival;
        ai->displayName =
            GameObject::Create("Label", character->transform)->AddComponent<engine::Text>();
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MapAtRest)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
