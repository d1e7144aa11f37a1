/*
 * Drives the wrapper with paid impressions from a scripted mediation SDK and checks what reaches
 * the attribution, app events, analytics and publishing adapters, along with the lifetime totals
 * and the wrapper's own counters. The fixture fills the core's adapter slots first, and a test
 * then starts the wrapper through Running. Pay raises an impression on another thread and steps
 * one frame, so the expectations can follow it directly. Tests that compare an ad's identifier
 * show the ad, read the identifier from the wrapper's placement, and only then pay.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RevenueAdapters.h"
#include "WrapperFixture.h"
#include "ads/wrapper/ImpressionRevenue.h"
#include "ads/wrapper/RevenueForwardingUtils.h"
#include "platform/Preferences.h"

namespace ads_test {
namespace {

using test::ScriptedMediationSdk;

// The wrapper running with recording adapters in every slot the revenue
// report reaches (the attribution one unless a test removes it).
class QLAdvertisementManagerRevenueTest : public WrapperTest {
protected:
    void SetUp() override {
        WrapperTest::SetUp();
        core->attributionAdapter = attribution;
        core->appEventsAdapter = appEvents;
        core->crashAnalyticsAdapter = analytics;
        core->hexarPublishingAdapter = publishing;
    }

    // The start-up test sees the interstitial requested 1 s and the rewarded ad 2 s after the SDK
    // is ready, so 2.1 s puts both requests behind the test before revenue arrives.
    QLAdvertisementManager* Running() {
        QLAdvertisementManager* wrapper = ReadyWrapper();
        StepSeconds(2.1);
        return wrapper;
    }

    // A paid impression from the payer's thread, handled in the next frame.
    void Pay(const std::string& format, const std::string& unit, double revenue) {
        engine::MediationAdInfo info = ScriptedMediationSdk::Ad(unit, revenue);
        // The format goes into the placement text, so "Fullscreen" becomes "placement-Fullscreen"
        // and can be told apart from the network placement in the records.
        info.placement = "placement-" + format;
        sdk->FireRevenueFromThread(format, unit, info);
        // Without this frame the impression would still be queued and the checks after Pay would
        // run too early.
        engine->Step(1.0f / 60.0f);
    }

    // googletest builds a new fixture object per test, so the records start empty. The fixture
    // keeps its own pointer to each adapter, which lets a test read the records even after
    // clearing the core's slot.
    std::shared_ptr<RecordingAttribution> attribution = std::make_shared<RecordingAttribution>();
    std::shared_ptr<RecordingAppEvents> appEvents = std::make_shared<RecordingAppEvents>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<RecordingPublishing> publishing = std::make_shared<RecordingPublishing>();
};

TEST_F(QLAdvertisementManagerRevenueTest, WithoutAnAttributionAdapterNoServiceHearsOfTheRevenue) {
    // SetUp has already filled this slot, so it is cleared before the wrapper starts.
    core->attributionAdapter.reset();
    QLAdvertisementManager* wrapper = Running();
    // The stored total is read before paying and compared afterwards, so the test does not depend
    // on the preference starting at zero.
    const float forwardedBefore =
        engine::Preferences::GetFloat(RevenueForwardingUtils::LifeTimeRevenueKey, 0.0f);
    Pay("Fullscreen", kInterstitialUnit, 0.5);
    Pay("Banner", kBannerUnit, 0.01);
    EXPECT_EQ(wrapper->AdImpressionsPaid(), 2) << "still handled and counted";
    EXPECT_TRUE(appEvents->impressions.empty());
    EXPECT_TRUE(appEvents->purchases.empty());
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(publishing->impressions.empty());
    EXPECT_FLOAT_EQ(LtvManager::GetInstance().LifeTimeRevenue, 0.0f);
    // The forwarding object exists even though nothing was forwarded. ASSERT ends the test here on
    // null, before the pointer is dereferenced.
    ASSERT_NE(RevenueForwardingUtils::Existing(), nullptr);
    EXPECT_EQ(RevenueForwardingUtils::Existing()->LifeTimeRevenue(), 0.0);
    EXPECT_EQ(engine::Preferences::GetFloat(RevenueForwardingUtils::LifeTimeRevenueKey, 0.0f),
              forwardedBefore);
}

TEST_F(QLAdvertisementManagerRevenueTest,
       AnInterstitialImpressionReachesEveryServiceWithItsPlacement) {
    QLAdvertisementManager* wrapper = Running();
    wrapper->showInterstitial(InterstitialAdSource::LevelComplete);
    // Read after the show, so it is the identifier of the ad being paid for. The same value is
    // expected in the attribution extras and as the publishing impression id.
    const std::string uuid = wrapper->InterstitialPlacement().adUuid;
    Pay("Fullscreen", kInterstitialUnit, 0.25);

    ASSERT_EQ(attribution->revenues.size(), 1u);
    const RecordingAttribution::Revenue& r = attribution->revenues[0];
    EXPECT_EQ(r.source, "mediation-source");
    EXPECT_DOUBLE_EQ(r.revenue, 0.25);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.network, "Lumen Exchange");
    EXPECT_EQ(r.unit, kInterstitialUnit);
    EXPECT_EQ(r.placement, "placement-Fullscreen");
    EXPECT_EQ(r.format, "INTER") << "the mediation SDK's own format text";
    EXPECT_EQ(r.adUnitId, kInterstitialUnit);
    // The maps are compared whole, so an extra key fails the test just as a missing one does. The
    // format text passed to Pay appears here, while the record's own format field holds "INTER".
    const std::map<std::string, std::string> extra{
        {"ad_format", "Fullscreen"},
        {"network_placement", "Lumen Exchange-placement"},
        {"creative_id", "creative-1"},
        {"ad_uuid", uuid},
        {"ad_placement_source", "level_complete"}};
    EXPECT_EQ(r.extra, extra);
    EXPECT_EQ(wrapper->InterstitialPlacement()._eventType, QuilloInterstitialAd::ImpressionEvent);

    EXPECT_NEAR(RevenueForwardingUtils::Existing()->LifeTimeRevenue(), 0.25, 1e-6);
    EXPECT_FLOAT_EQ(LtvManager::GetInstance().LifeTimeRevenue, 0.25f);
    // One impression gives two analytics events with equal parameters, and their order is checked
    // too.
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].name, "ad_impression");
    EXPECT_EQ(analytics->events[1].name, "custom_ad_impression");
    const AdapterParameters parameters{{"ad_platform", std::string("mendora")},
                                       {"ad_source", std::string("Lumen Exchange")},
                                       {"ad_unit_name", std::string(kInterstitialUnit)},
                                       {"ad_format", std::string("Fullscreen")},
                                       {"value", 0.25},
                                       {"currency", std::string("USD")}};
    EXPECT_EQ(analytics->events[0].parameters, parameters);
    EXPECT_EQ(analytics->events[1].parameters, parameters);
    // 0.25 has an exact binary form, so exact float comparison works here; an amount such as 0.02
    // would be rounded.
    EXPECT_EQ(appEvents->impressions, std::vector<float>{0.25f});
    ASSERT_EQ(publishing->impressions.size(), 1u);
    EXPECT_EQ(publishing->impressions[0].impressionId, uuid);
    EXPECT_EQ(publishing->impressions[0].networkPlacement, "Lumen Exchange-placement");
    EXPECT_EQ(publishing->impressions[0].accuracy, "exact");
    EXPECT_EQ(wrapper->AdImpressionsPaid(), 1);
    EXPECT_DOUBLE_EQ(wrapper->AdRevenue(), 0.25);
}

TEST_F(QLAdvertisementManagerRevenueTest, ARewardedImpressionCarriesTheShownAdsPlacement) {
    QLAdvertisementManager* wrapper = Running();
    // The ad is made available in both ways before the show: through the SDK's ready flag and
    // through its loaded callback.
    sdk->rewardedReady[kRewardedUnit] = true;
    sdk->Callbacks().OnRewardedLoaded.Invoke(kRewardedUnit,
                                             ScriptedMediationSdk::Ad(kRewardedUnit, 0.02));
    // Category, source and item come back in the extras as "booster", "shop" and "speed"; the two
    // enum values are sent as lower-case text.
    wrapper->showRewardedVideo(RewardedAdCategory::Booster, RewardedAdSource::Shop, "speed");
    const std::string uuid = wrapper->RewardedPlacement().adUuid;
    Pay("Rewarded Video", kRewardedUnit, 0.02);

    ASSERT_EQ(attribution->revenues.size(), 1u);
    const std::map<std::string, std::string> extra{
        {"ad_format", "Rewarded Video"},      {"network_placement", "Lumen Exchange-placement"},
        {"creative_id", "creative-1"},        {"ad_uuid", uuid},
        {"ad_placement_category", "booster"}, {"ad_placement_source", "shop"},
        {"ad_placement_item", "speed"}};
    EXPECT_EQ(attribution->revenues[0].extra, extra);
    EXPECT_EQ(wrapper->RewardedPlacement()._eventType, QuilloRewardedAd::ImpressionEvent);
    ASSERT_EQ(publishing->impressions.size(), 1u);
    EXPECT_EQ(publishing->impressions[0].impressionId, uuid);
}

TEST_F(QLAdvertisementManagerRevenueTest, ThePublishingServiceGetsItsFormatForEachFormatText) {
    struct Case {
        const char* format;
        const char* unit;
        HXAdFormat expected;
        // No ad is shown in this test, so only the presence of an impression id is checked, not
        // its value.
        bool withImpressionId;
    };
    const std::vector<Case> cases = {
        {"Fullscreen", kInterstitialUnit, HXAdFormat::Interstitial, true},
        {"Rewarded Video", kRewardedUnit, HXAdFormat::Rewarded, true},
        {"Banner", kBannerUnit, HXAdFormat::Banner, false}};
    Running();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Cleared for each case, so a size of 1 counts this payment alone. The attribution records
        // are left to grow, which is why three are expected at the end and index 2 is the banner.
        publishing->impressions.clear();
        Pay(c.format, c.unit, 0.01);
        ASSERT_EQ(publishing->impressions.size(), 1u);
        EXPECT_EQ(publishing->impressions[0].format, c.expected);
        EXPECT_EQ(publishing->impressions[0].impressionId.has_value(), c.withImpressionId);
        EXPECT_EQ(publishing->impressions[0].adUnitId, c.unit);
    }
    // Other format texts, the empty one included, map to Unknown instead of failing.
    EXPECT_EQ(ImpressionRevenue::HXAdFormatOf("Native"), HXAdFormat::Unknown);
    EXPECT_EQ(ImpressionRevenue::HXAdFormatOf(""), HXAdFormat::Unknown);
    EXPECT_EQ(attribution->revenues.size(), 3u);
    EXPECT_EQ(attribution->revenues[2].extra.count("ad_uuid"), 0u) << "a banner has no placement";
}

}  // namespace
}  // namespace ads_test
