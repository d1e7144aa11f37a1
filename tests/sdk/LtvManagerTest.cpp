/*
 * Checks which revenue figures LtvManager keeps across a restart and which it does not. NewProcess
 * plays the restart, and the instance is fetched again after it so that the values come from
 * preferences.
 */
#include "sdk/events/LtvManager.h"

#include <gtest/gtest.h>

#include "sdk/TarvelonEventsFixture.h"

namespace sdktest {
namespace {

class LtvManagerTest : public PrefsFixture {};

TEST_F(LtvManagerTest, FreshInstallReadsNothingEarned) {
    LtvManager& ltv = LtvManager::GetInstance();
    EXPECT_EQ(ltv.LifeTimeRevenue, 0.0f);
    // -1 is the reading before any conversion value has been set.
    EXPECT_EQ(ltv.ConversionValue, -1);
    EXPECT_FALSE(ltv.IsBuyer);
    EXPECT_EQ(ltv.IapLifetimeRevenue, 0.0f);
}

TEST_F(LtvManagerTest, RevenueSurvivesARestart) {
    LtvManager::GetInstance().UpdateRevenue(0.02f);
    LtvManager::GetInstance().UpdateRevenue(0.02f);
    LtvManager::GetInstance().UpdateIAPRevenue(4.99f);
    LtvManager::GetInstance().UpdateConversionValue(12);
    EXPECT_FLOAT_EQ(LtvManager::GetInstance().LifeTimeRevenue, 0.04f);

    NewProcess();
    LtvManager& ltv = LtvManager::GetInstance();
    EXPECT_FLOAT_EQ(ltv.LifeTimeRevenue, 0.04f);
    EXPECT_FLOAT_EQ(ltv.IapLifetimeRevenue, 4.99f);
    EXPECT_TRUE(ltv.IsBuyer);
    EXPECT_EQ(ltv.ConversionValue, 12);
    // Compared exactly, since the stored float must be the very value the manager holds.
    EXPECT_EQ(engine::Preferences::GetFloat("LtvManagerltv_storage_key"), ltv.LifeTimeRevenue);
}

// The purchase itself sets the flag, but after a restart the flag follows the stored total, which
// a purchase at 0 leaves at 0.
TEST_F(LtvManagerTest, FreePurchaseMakesABuyerForTheRunOnly) {
    LtvManager::GetInstance().UpdateIAPRevenue(0.0f);
    EXPECT_TRUE(LtvManager::GetInstance().IsBuyer);
    NewProcess();
    EXPECT_FALSE(LtvManager::GetInstance().IsBuyer) << "the stored total is 0";
}

}  // namespace
}  // namespace sdktest
