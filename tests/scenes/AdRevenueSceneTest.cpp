/*
 * Runs the game with ads that always fill and checks that the revenue total agrees across the ad
 * wrapper, the lifetime value and the attribution records, and that some of it is forwarded as
 * purchases. The simulated network, the recorders and the threshold are put in place before
 * Launch, so the game starts with them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ads/wrapper/QLAdvertisementManager.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ads/SimulatedMediationSdk.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"
#include "sdk/adapters/vendors/VendorSdks.h"
#include "sdk/events/LtvManager.h"

namespace {

// The whole game on the simulated ad network, its attribution and app-events
// services recording what the ad revenue reports hand them.
class AdRevenueSceneTest : public test::GameRunFixture {};

TEST_F(AdRevenueSceneTest, PaidImpressionsReachLifetimeValueAttributionAndForwarding) {
    engine::AdNetworkSimulatorSettings network;
    network.interstitial.fillRate = network.rewarded.fillRate = network.banner.fillRate = 1.0;
    network.bannerRefreshSeconds = 5.0;
    engine::MediationSdk::Set(std::make_shared<engine::SimulatedMediationSdk>(network, 11));
    auto attribution = std::make_shared<RecordingAttributionSdk>();
    auto appEvents = std::make_shared<RecordingAppEventsSdk>();
    VendorSdks::SetAttribution(attribution);
    VendorSdks::SetAppEvents(appEvents);
    // A small threshold, so a first-day install forwards within the run.
    RemoteConfig::GetInstance().SetValue("rev_fw_threshold", "0.002");
    Tutorial::skipTutorial = true;
    engine::Engine& game = Launch();

    const QLAdvertisementManager* wrapper = nullptr;
    // Waits up to 240 × 0.5 = 120 simulated seconds for four paid impressions. The wrapper is
    // looked up again after each step, as it may not exist yet in the early ones.
    for (int i = 0; i < 240 && !(wrapper && wrapper->AdImpressionsPaid() >= 4); ++i) {
        game.StepSeconds(0.5f);
        wrapper = QLAdvertisementManager::Live();
    }
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    ASSERT_TRUE(wrapper);
    ASSERT_GE(wrapper->AdImpressionsPaid(), 4) << "banner refreshes pay";
    EXPECT_GT(wrapper->AdRevenue(), 0.0);
    EXPECT_NEAR(LtvManager::GetInstance().LifeTimeRevenue, wrapper->AdRevenue(), 1e-5);
    // One attribution record per paid impression: a lost or doubled report would break the
    // equality.
    EXPECT_EQ(static_cast<int>(attribution->adRevenue.size()), wrapper->AdImpressionsPaid());
    EXPECT_FALSE(appEvents->purchases.empty()) << "the revenue was forwarded";
}

}  // namespace
