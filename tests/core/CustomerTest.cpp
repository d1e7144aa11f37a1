/*
 * Checks what a customer pays and how fast it walks, using values set directly on the pricing,
 * upgrade and boost objects of ServiceTest. The payment cases spawn a customer, apply the chosen
 * upgrades and call SpawnMoney without playing the visit, then inspect the dropped coins. The
 * speed test switches an upgrade and a boost on and off and follows the change into the animator
 * and the navigation agent.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/core/ServiceFixture.h"

namespace service_test {
namespace {

// The expected value is that of a single coin, not the sum of the five. The toWaiter flag says
// whose pointer the coins must hold as their target.
struct MoneyCase {
    const char* name;
    bool isVip;
    int pay;
    int extraPay;  // 0: no extra-pay row bought
    bool goldenOnLand;
    bool moneyCollect;  // the waiter money-collect upgrade is bought
    bool hasWaiter;
    int expectedValue;
    MoneyType expectedType;
    bool toWaiter;
};

void PrintTo(const MoneyCase& c, std::ostream* os) {
    *os << c.name;
}

class CustomerMoneyTest : public ServiceTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(CustomerMoneyTest, DropsFiveMoneyObjectsOfOneValue) {
    const MoneyCase& m = GetParam();
    // Both prices get the same number, so a case gives one pay whichever kind of customer appears.
    pricing->platformCustomerPay = m.pay;
    pricing->platformVipCustomerPay = m.pay;
    vip->canVipEnter = m.isVip;
    // A threshold of 0 lets the very first customer be a VIP; the cast below confirms that the
    // right kind was spawned.
    vip->vipCustomerThreshold = 0;
    CustomerBase* spawned = platform->SpawnCustomer();
    ASSERT_NE(spawned, nullptr);
    auto* c = dynamic_cast<Customer*>(spawned);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(dynamic_cast<VipCustomer*>(c) != nullptr, m.isVip);
    // The customer starts in this frame; the upgrade table and waiter are assigned only
    // afterwards.
    engine->Step(1.0f / 60.0f);
    if (m.extraPay > 0) {
        // The table has a single row, and buying one level selects it. With no level bought, no
        // extra pay applies.
        c->upgrades = std::make_shared<CustomerUpgrades>();
        c->upgrades->extraPayLevels = {{m.extraPay, 100}};
        UpgradeManager::I()->IncreaseCustomerPaymentUpgradeLevel(LandType::BurgerLand);
    }
    if (m.goldenOnLand) GoldenBurgerBoostManager::goldenBurgerActiveLands = {LandType::BurgerLand};
    if (m.moneyCollect)
        UpgradeManager::I()->IncreaseWaiterMoneyCollectUpgrade(LandType::BurgerLand,
                                                               PlatformType::Burger);
    WaiterBase* waiter = m.hasWaiter ? platform->InstantiateWaiter() : nullptr;
    c->waiter = waiter;

    c->SpawnMoney();
    const auto money = MoneyObjects();
    ASSERT_EQ(money.size(), 5u);
    for (Money* coin : money) {
        EXPECT_EQ(coin->value, m.expectedValue);
        EXPECT_EQ(coin->moneyType, m.expectedType);
        EXPECT_FLOAT_EQ(coin->transform->Position().y, Customer::MoneyHeight);
        // The casts bring waiter and player to their shared base, as the conditional operator
        // needs one common type.
        Server* expected = m.toWaiter ? static_cast<Server*>(waiter) : static_cast<Server*>(player);
        EXPECT_EQ(coin->target.Get(), expected);
    }
}

constexpr int kMax = std::numeric_limits<int>::max();

// Extra pay is added before gold doubles the sum: (5 + 3) * 2 = 16, where doubling first would
// give 13. A VIP's money is gold in kind but keeps its value of 25. In the last case the sum would
// pass the largest int, so it stops at that limit instead of wrapping to a negative number. Coins
// go to a waiter only when the collect upgrade is bought and a waiter is assigned.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerMoneyTest,
    ::testing::Values(
        MoneyCase{"Plain", false, 5, 0, false, false, false, 5, MoneyType::DOLLAR, false},
        MoneyCase{"GoldenWithExtraPay", false, 5, 3, true, false, false, 16, MoneyType::GOLD,
                  false},
        MoneyCase{"VipAlwaysGolden", true, 25, 0, false, false, false, 25, MoneyType::GOLD, false},
        MoneyCase{"MoneyCollectGoesToWaiter", false, 5, 0, false, true, true, 5, MoneyType::DOLLAR,
                  true},
        MoneyCase{"MoneyCollectWithoutWaiterGoesToPlayer", false, 5, 0, false, true, false, 5,
                  MoneyType::DOLLAR, false},
        MoneyCase{"NoCollectUpgradeIgnoresWaiter", false, 5, 0, false, false, true, 5,
                  MoneyType::DOLLAR, false},
        MoneyCase{"HugePaySaturates", false, kMax - 1, 3, true, false, false, kMax, MoneyType::GOLD,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

class CustomerTest : public ServiceTest {};

TEST_F(CustomerTest, WalkSpeedFollowsUpgradeAndSpeedBoost) {
    CustomerBase* spawned = platform->SpawnCustomer();
    auto* c = dynamic_cast<Customer*>(spawned);
    ASSERT_NE(c, nullptr);
    engine->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(c->GetWalkSpeed(), 3.5f) << "no speed row: base speed";
    c->upgrades = std::make_shared<CustomerUpgrades>();
    c->upgrades->extraSpeedLevels = {{1.0f, 100}};
    UpgradeManager::I()->IncreaseCustomerSpeedUpgradeLevel(LandType::BurgerLand);
    SpeedBoostManager::customerSpeedBoostMultiplier = 2.0f;
    SpeedBoostManager::isSpeedBoostActive = true;
    // The flag and multiplier are set before the event, so handlers that read them see the new
    // values. The speed becomes (3.5 + 1.0) * 2 = 9.
    SpeedBoostManager::onSpeedBoostActivated.Invoke();
    EXPECT_FLOAT_EQ(c->GetWalkSpeed(), 9.0f);
    EXPECT_FLOAT_EQ(c->animator->speed, 2.0f);
    // The multiplier stays at 2, yet the speed returns to 4.5, so the active flag alone decides
    // whether it counts.
    SpeedBoostManager::isSpeedBoostActive = false;
    SpeedBoostManager::onSpeedBoostDeactivated.Invoke();
    EXPECT_FLOAT_EQ(c->GetWalkSpeed(), 4.5f);
    EXPECT_FLOAT_EQ(c->animator->speed, 1.0f);
    // The agent's own speed is checked after a further frame, which gives the customer an update
    // in which to pass it on.
    engine->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(c->agent->speed, 4.5f);
}

}  // namespace
}  // namespace service_test
