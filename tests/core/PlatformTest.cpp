/*
 * Exercises a platform's customer flow: tables fill a queue, the queue turns into spaced spawns,
 * some spawns are VIPs, and a departing customer queues a successor. The timing tests let engine
 * frames do the spawning, while the VIP test calls the spawn directly to see only the order of
 * kinds. The remaining tests cover destruction together with the platform, kitchen queries without
 * machines, and the waiter event.
 */
#include <gtest/gtest.h>

#include "tests/core/ServiceFixture.h"

namespace service_test {
namespace {

class PlatformTest : public ServiceTest {};

TEST_F(PlatformTest, NoTablesMeansNoQueueAndAStillCountdown) {
    Step(5.0f);
    EXPECT_TRUE(platform->customers.empty());
    EXPECT_EQ(platform->customerQueue, 0);
    // Still at 0.5 after five seconds: the countdown does not run while nobody is queued.
    EXPECT_FLOAT_EQ(platform->customerSpawnInterval, 0.5f);
}

TEST_F(PlatformTest, TwoTablesInOneFrameSpawnAtLeastOneSecondApart) {
    AddTable({-3.0f, 0.0f, 0.0f});
    AddTable({3.0f, 0.0f, 0.0f});
    AddTable({0.0f, 0.0f, 0.0f}, PlatformType::Sushi);  // another platform's table
    // One frame lets the new tables reach the platform. Three were added, but the Sushi one must
    // not count, hence a queue of 2.
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(platform->customerQueue, 2);
    EXPECT_EQ(platform->TableCount(), 2);

    std::vector<double> spawnTimes;
    std::size_t seen = 0;
    const double created = engine::Time::time;
    StepUntil(
        [&] {
            // The condition also records the times. It adds one entry per check, so two spawns in
            // the same frame would leave a single time and the wait would end without reaching
            // two.
            if (platform->customers.size() > seen) {
                seen = platform->customers.size();
                spawnTimes.push_back(engine::Time::time);
            }
            return spawnTimes.size() == 2;
        },
        10.0f);
    ASSERT_EQ(spawnTimes.size(), 2u);
    // The first spawn waits out the initial 0.5 interval. The small allowance covers rounding in
    // the summed frame times.
    EXPECT_GE(spawnTimes[0] - created, 0.5 - 1e-3);
    EXPECT_GE(spawnTimes[1] - spawnTimes[0], 1.0 - 1e-3);
    EXPECT_EQ(platform->customerQueue, 0);
    // Six more seconds are several spawn intervals, enough for a surplus third customer to show
    // up.
    Step(6.0f);
    EXPECT_EQ(platform->customers.size(), 2u) << "one customer per open table";
}

// Which spawns are VIPs, one letter per spawn: V for a VIP, c for an ordinary customer.
struct VipCase {
    const char* name;
    bool canVipEnter;
    int threshold;
    // When false, the fixture's list of VIP prefabs is emptied before the first spawn.
    bool vipTemplates;
    bool speedBoost;
    // Its length also sets how many customers are spawned.
    const char* expected;
};

void PrintTo(const VipCase& c, std::ostream* os) {
    *os << c.name;
}

class PlatformVipTest : public PlatformTest, public ::testing::WithParamInterface<VipCase> {};

TEST_P(PlatformVipTest, VipComesAsTheThresholdsNextCustomer) {
    const VipCase& c = GetParam();
    vip->canVipEnter = c.canVipEnter;
    vip->vipCustomerThreshold = c.threshold;
    if (!c.vipTemplates) vip->vipCustomerPrefabs.clear();
    // A static flag, so each case writes it, false included, and does not inherit the value of the
    // case before.
    SpeedBoostManager::isSpeedBoostActive = c.speedBoost;
    std::string got;
    for (std::size_t i = 0; i < std::string(c.expected).size(); ++i) {
        // Called directly, so neither the queue nor the countdown affects the order.
        CustomerBase* customer = platform->SpawnCustomer();
        ASSERT_NE(customer, nullptr);
        got += dynamic_cast<VipCustomer*>(customer) ? 'V' : 'c';
        EXPECT_EQ(customer->isFromSpeedBoost, c.speedBoost);
        EXPECT_EQ(customer->platform.Get(), platform);
    }
    EXPECT_EQ(got, c.expected);
}

// With threshold 2 the count goes 0 (c), 1 (c), 2 (V, back to 1), 1 (c), 2 (V). The speed boost
// row has threshold 1 and still starts with a VIP, so the boost passes over the threshold as well
// as the bar.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformVipTest,
    // The count restarts at 1 with the VIP itself, so later VIPs come every T spawns.
    ::testing::Values(VipCase{"ThresholdTwo", true, 2, true, false, "ccVcVcV"},
                      VipCase{"ThresholdZero", true, 0, true, false, "VVV"},
                      VipCase{"VipsBarred", false, 1, true, false, "cccc"},
                      VipCase{"NoVipTemplates", true, 1, false, false, "cccc"},
                      VipCase{"SpeedBoostBringsVipsEvenIfBarred", false, 1, true, true, "VVV"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DepartureCase {
    const char* name;
    bool leaveFirst;   // the leave state's removal ran before the destruction
    // Read only when leaveFirst is set; on its own it changes nothing.
    bool removeTwice;  // and ran twice
};

void PrintTo(const DepartureCase& c, std::ostream* os) {
    *os << c.name;
}

class PlatformDepartureTest : public PlatformTest,
                              public ::testing::WithParamInterface<DepartureCase> {};

// Removal and destruction can each report the same departure, so the successor must be queued by
// whichever comes first and not again by the other.
TEST_P(PlatformDepartureTest, ExactlyOneSuccessorPerDeparture) {
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    // Starting from an empty queue, the 1 found below can come only from this departure.
    ASSERT_EQ(platform->customerQueue, 0);
    if (GetParam().leaveFirst) {
        c->RemoveFromPlatfromEnqueueNew();
        if (GetParam().removeTwice) c->RemoveFromPlatfromEnqueueNew();
    }
    engine::Destroy(c->gameObject);
    // One short frame carries out the destruction, and the queue is read before the successor has
    // spawned.
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(platform->customerQueue, 1);
    EXPECT_EQ(platform->CustomerCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlatformDepartureTest,
                         ::testing::Values(DepartureCase{"DestroyedEarly", false, false},
                                           DepartureCase{"LeftThenDestroyed", true, false},
                                           DepartureCase{"RemovedTwice", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformTest, CustomerDestroyedWithItsPlatformDoesNotReachIntoIt) {
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    // The platform goes first, so the customer is torn down when its platform is already marked
    // for destruction.
    engine::Destroy(platform->gameObject);
    engine::Destroy(c->gameObject);
    engine->Step(1.0f / 60.0f);
    // Another second gives any late successor time to appear before the search.
    Step(1.0f);
    EXPECT_TRUE(engine::FindObjectsOfType<CustomerBase>().empty());
}

TEST_F(PlatformTest, KitchenQueriesWithoutMachines) {
    EXPECT_EQ(platform->GetChosenResourceProcessor(), nullptr);
    EXPECT_EQ(platform->GetAnyResourceProcessorForGoldenBoost(), nullptr);
    EXPECT_FALSE(platform->IsBothResourceProcessorsFull());
    // A null entry makes the list non-empty without adding a machine. The queries must skip it and
    // not count it as a full one.
    platform->resourceProcessors.emplace_back(nullptr);
    EXPECT_EQ(platform->GetChosenResourceProcessor(), nullptr);
    EXPECT_FALSE(platform->IsBothResourceProcessorsFull());
}

TEST_F(PlatformTest, WaiterBoughtForThisPlatformOnlyAppears) {
    // The event reaches every listener whatever the type, so the platform itself has to ignore
    // Sushi.
    Reception::onWaiterBought.Invoke(PlatformType::Sushi);
    EXPECT_TRUE(engine::FindObjectsOfType<Waiter>().empty());
    Reception::onWaiterBought.Invoke(PlatformType::Burger);
    const auto waiters = engine::FindObjectsOfType<Waiter>();
    ASSERT_EQ(waiters.size(), 1u);
    EXPECT_EQ(waiters[0]->platform.Get(), platform);
    EXPECT_EQ(waiters[0]->land.Get(), platform->land.Get());
    EXPECT_EQ(waiters[0]->transform->Position().x, 10.0f);
}

}  // namespace
}  // namespace service_test
