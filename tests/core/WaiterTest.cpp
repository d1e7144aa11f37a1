/*
 * Follows waiters through whole service rounds in a stepped scene: claiming a customer, fetching
 * food, giving up when the customer is gone, walking speed and collecting money. Most tests create
 * a waiter and a seated customer, then step the engine until a state is reached or a time limit
 * passes, because the work is spread over many frames. The speed tests need no customer; they
 * change one input at a time and compare the waiter's own figure with the one its agent uses.
 * Speed depends on shared state, namely the UpgradeManager, the remote config and a static boost.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/WaiterUpgrades.h"
#include "core/carrying/BurgerSpawner.h"
#include "core/kitchen/BurgerResourceProcessor.h"
#include "growth/Land.h"
#include "platform/physics/BoxCollider.h"
#include "sdk/RemoteConfig.h"
#include "tests/core/ServiceFixture.h"

namespace service_test {
namespace {

class WaiterTest : public ServiceTest {
protected:
    // The cast yields null when the platform hands back something that is not a Waiter.
    Waiter* NewWaiter() { return dynamic_cast<Waiter*>(platform->InstantiateWaiter()); }
};

TEST_F(WaiterTest, FetchesTheFoodAndTheCustomerTakesIt) {
    AddStation({8.0f, 0.0f, -4.0f});
    Waiter* w = NewWaiter();
    ASSERT_NE(w, nullptr);
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    // The claim comes first and quickly; only then is the customer marked as being served by a
    // waiter, and the food itself may take up to 20 s.
    ASSERT_TRUE(StepUntil([&] { return c->waiter.Get() == w; }, 2.0f));
    EXPECT_EQ(c->serveState, ServeState::WAITER_SERVING);
    ASSERT_TRUE(StepUntil([&] { return c->state == CustomerState::SERVED; }, 20.0f));
    // Once the customer is served, the burger must have left the tray, or the waiter would carry
    // it on to the next one.
    EXPECT_EQ(w->FindFoodOnTray(burger), nullptr);
    ASSERT_TRUE(StepUntil([&] { return !MoneyObjects().empty(); }, 10.0f));
    EXPECT_EQ(PlatformBase::customersServed, 1);
}

TEST_F(WaiterTest, TwoWaitersNeverTakeOneCustomer) {
    AddStation({8.0f, 0.0f, -4.0f});
    Waiter* first = NewWaiter();
    Waiter* second = NewWaiter();
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    int taking = 0;
    // The result is ignored on purpose, since the check inside the condition is what matters: it
    // runs each time the condition is tried, so a double claim that lasts only briefly is caught
    // too. The customer's state after the loop tells whether the wait succeeded.
    StepUntil(
        [&] {
            taking = (first->customer ? 1 : 0) + (second->customer ? 1 : 0);
            EXPECT_LE(taking, 1);
            return c->state != CustomerState::WANTS_TO_ORDER;
        },
        20.0f);
    EXPECT_EQ(c->state, CustomerState::SERVED);
    // At least one waiter must be idle, as there was only one customer to take.
    EXPECT_EQ(first->state == WaiterState::IDLE || second->state == WaiterState::IDLE, true);
}

struct LostCustomerCase {
    const char* name;
    bool destroy;  // else the player serves it first
};

void PrintTo(const LostCustomerCase& c, std::ostream* os) {
    *os << c.name;
}

class WaiterLostCustomerTest : public WaiterTest,
                               public ::testing::WithParamInterface<LostCustomerCase> {};

// The customer is lost while the waiter is under way to the pickup point. Whether it was destroyed
// or served by the player, the waiter must let go of it and return to IDLE.
TEST_P(WaiterLostCustomerTest, GoesBackToIdleWithoutTheCustomer) {
    // No station: the waiter walks to its pickup point and never gets food.
    platform->waiterFoodPickupPoints = {Point("Nowhere", {30.0f, 0.0f, 30.0f})};
    Waiter* w = NewWaiter();
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(StepUntil([&] { return w->state == WaiterState::PICKUP_FOOD; }, 10.0f));
    if (GetParam().destroy) {
        engine::Destroy(c->gameObject);
    } else {
        // With the burger in hand and one unit from the customer, the player serves it before the
        // waiter can.
        Carry(player, burger);
        player->transform->SetPosition(c->transform->Position() +
                                       engine::Vector3{1.0f, 0.0f, 0.0f});
    }
    Step(0.2f);
    EXPECT_EQ(w->state, WaiterState::IDLE);
    EXPECT_FALSE(w->customer);
    // Two more seconds, to see that the waiter does not pick the same customer up again; in the
    // player case that customer was not destroyed by the test.
    Step(2.0f);
    EXPECT_EQ(w->state, WaiterState::IDLE);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaiterLostCustomerTest,
                         ::testing::Values(LostCustomerCase{"CustomerDestroyed", true},
                                           LostCustomerCase{"ServedByThePlayer", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A waiter that sets out for kitchen food reserves one piece of it. If the customer disappears,
// the reservation must go as well, or that piece would stay blocked for everyone else.
TEST_F(WaiterTest, KitchenFoodReservedForAGoneCustomerIsFreedAgain) {
    SceneLoader::isResourceBased = true;
    engine::GameObject* machineObject = engine::GameObject::Create("BurgerMachine");
    machineObject->transform->SetPosition({20.0f, 0.0f, 20.0f});
    auto* machine = machineObject->AddComponent<BurgerResourceProcessor>();
    machine->foodPrefab = burger;
    machine->stack.avaliableFoods.emplace_back(engine::Instantiate(burger));
    platform->resourceProcessors = {machine};
    // The waiter is sent to a point well away from the machine, so the food is still on the stack,
    // reserved but not taken, when the customer is destroyed.
    platform->waiterFoodPickupPoints = {Point("Nowhere", {30.0f, 0.0f, 30.0f})};
    Waiter* w = NewWaiter();
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(StepUntil([&] { return w->state == WaiterState::PICKUP_FOOD; }, 10.0f));
    // Kept so that the same piece can be checked after the reservation ends.
    engine::GameObject* reserved = machine->stack.GetMatchedFoodForWaiter(w);
    ASSERT_NE(reserved, nullptr);
    engine::Destroy(c->gameObject);
    Step(0.2f);
    EXPECT_EQ(w->state, WaiterState::IDLE);
    EXPECT_EQ(machine->stack.GetMatchedFoodForWaiter(w), nullptr);
    EXPECT_FALSE(machine->stack.IsReserved(reserved)) << "the food is anyone's again";
}

// The upgrade is added to the base speed before the boost multiplies the sum: (3.5 + 1.0) * 1.5 =
// 6.75. Boosting the base alone would give 6.25.
TEST_F(WaiterTest, WalkSpeedWithUpgradeAndSpeedBoost) {
    Waiter* w = NewWaiter();
    engine->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(w->GetWalkSpeed(), 3.5f);
    w->upgrades = std::make_shared<WaiterUpgrades>();
    w->upgrades->extraSpeedLevels = {{1.0f, 100}};
    UpgradeManager::I()->IncreaseWaiterSpeedUpgradeLevel(LandType::BurgerLand,
                                                         PlatformType::Burger);
    Waiter::speedBoostMultiplier = 1.5f;
    EXPECT_FLOAT_EQ(w->GetWalkSpeed(), 6.75f);
}

// The walk speed is kept between frames: each input that moves it after it
// was read must show at the next read and in the agent after the next frame.
struct KeptSpeedCase {
    const char* name;
    // Runs after the speed has been read once, and changes a single input.
    std::function<void(Waiter*, PlatformBase*)> change;
    float expected;
};

void PrintTo(const KeptSpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class WaiterKeptSpeedTest : public WaiterTest,
                            public ::testing::WithParamInterface<KeptSpeedCase> {};

// Starts at level 0, so the speed is 3.5 + 1.0 = 4.5. The frame stepped before the change makes
// sure that a value is already kept, without which a stale one could not show up.
TEST_P(WaiterKeptSpeedTest, AKeptWalkSpeedFollowsWhatChangesIt) {
    Waiter* w = NewWaiter();
    w->upgrades = std::make_shared<WaiterUpgrades>();
    w->upgrades->extraSpeedLevels = {{1.0f, 100}, {2.0f, 200}};
    UpgradeManager::I()->IncreaseWaiterSpeedUpgradeLevel(LandType::BurgerLand,
                                                         PlatformType::Burger);
    engine->Step(1.0f / 60.0f);
    ASSERT_FLOAT_EQ(w->agent->speed, 4.5f);
    GetParam().change(w, platform);
    EXPECT_FLOAT_EQ(w->GetWalkSpeed(), GetParam().expected);
    engine->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(w->agent->speed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WaiterKeptSpeedTest,
    ::testing::Values(
        KeptSpeedCase{"APurchase",
                      [](Waiter*, PlatformBase*) {
                          // Raises the level from 0 to 1, which selects the second row: 3.5 + 2.0
                          // = 5.5.
                          UpgradeManager::I()->IncreaseWaiterSpeedUpgradeLevel(
                              LandType::BurgerLand, PlatformType::Burger);
                      },
                      5.5f},
        KeptSpeedCase{"ARemoteRowSet",
                      [](Waiter*, PlatformBase*) {
                          // The level stays 0, and the remote row replaces the asset's: 3.5 + 4.0
                          // = 7.5.
                          RemoteConfig::GetInstance().SetValue(
                              "WaiterUpgrades.ExtraSpeed",
                              R"({"value": [{"extraSpeed": 4.0}, {"extraSpeed": 6.0}]})");
                      },
                      7.5f},
        KeptSpeedCase{"AConfigArriving",
                      [](Waiter*, PlatformBase*) {
                          // The same row arrives here through a whole config, in which each value
                          // is itself JSON text inside a string, hence the escaped quotes. Both
                          // ways in must refresh the speed.
                          RemoteConfig::GetInstance().Init(
                              R"({"data": {"keys": ["WaiterUpgrades.ExtraSpeed"],)"
                              R"( "values": ["{\"value\": [{\"extraSpeed\": 4.0}]}"]}})");
                      },
                      7.5f},
        KeptSpeedCase{"AnotherTable",
                      [](Waiter* w, PlatformBase*) {
                          w->upgrades = std::make_shared<WaiterUpgrades>();
                          w->upgrades->extraSpeedLevels = {{0.5f, 100}};
                      },
                      4.0f},
        KeptSpeedCase{"ATableInTheFreedOnesPlace",
                      [](Waiter* w, PlatformBase*) {
                          // Freed first, so the new table may well take its place in memory.
                          w->upgrades.reset();
                          // If the new table was recognised by its address alone, an equal address
                          // would leave the old 4.5 in place instead of 3.5 + 0.5 = 4.0.
                          w->upgrades = std::make_shared<WaiterUpgrades>();
                          w->upgrades->extraSpeedLevels = {{0.5f, 100}};
                      },
                      4.0f},
        KeptSpeedCase{"ALandNamedOverThePlatforms",
                      [](Waiter* w, PlatformBase*) {
                          // The purchase was made for BurgerLand. Once the waiter has a land of
                          // its own, that one decides, and nothing was bought for BBQLand, so only
                          // the base 3.5 is left.
                          auto* land = engine::GameObject::Create("BBQLand")->AddComponent<Land>();
                          land->landType = LandType::BBQLand;
                          w->land = land;
                      },
                      3.5f},
        KeptSpeedCase{"AnotherPlatformType",
                      [](Waiter*, PlatformBase* p) { p->platformType = PlatformType::Pizza; },
                      3.5f},
        KeptSpeedCase{"TheManagerReplaced",
                      [](Waiter*, PlatformBase*) {
                          // The one made next reads the saved levels, where nothing was saved.
                          engine::Destroy(UpgradeManager::I());
                          // A frame passes between the destruction and the next read, so that the
                          // following I() call no longer gets the old manager.
                          engine::Engine::Current().Step(1.0f / 60.0f);
                      },
                      3.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// With the collect upgrade bought, money aimed at the waiter goes to the wallet without the
// player. The coin starts 12 units out on the x axis and must still arrive within 10 s and add its
// value of 7 exactly once.
TEST_F(WaiterTest, CollectsItsMoneyStraightIntoTheWallet) {
    UpgradeManager::I()->IncreaseWaiterMoneyCollectUpgrade(LandType::BurgerLand,
                                                           PlatformType::Burger);
    Waiter* w = NewWaiter();
    engine->Step(1.0f / 60.0f);
    Money* coin = spawner->Spawn({12.0f, 2.3f, 0.0f});
    coin->target = w;
    coin->value = 7;
    const int before = wallet->score;
    ASSERT_TRUE(StepUntil([&] { return MoneyObjects().empty(); }, 10.0f))
        << "flies to the waiter from afar";
    EXPECT_EQ(wallet->score, before + 7);
}

}  // namespace
}  // namespace service_test
