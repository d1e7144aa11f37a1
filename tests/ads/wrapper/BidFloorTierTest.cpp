/*
 * Checks how the wrapper loads and shows ads through three bid floor tiers, high, mid and normal,
 * for interstitials and rewarded ads. The fixture gives each tier a short id, and scripted SDK
 * events stand in for loads, failures, displays and closes. A loaded tier asks for the next one
 * until normal is reached, a failed one moves on after a wait, and a close starts again at high.
 * Ids and switches are set before the wrapper starts. In the helpers, false selects interstitials
 * and true rewarded ads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FullscreenFlowFixture.h"

namespace ads_test {
namespace {

using Strings = std::vector<std::string>;

class BidFloorTierTest : public FullscreenFlowTest {
protected:
    void SetUp() override {
        FullscreenFlowTest::SetUp();
        EditIds([](QuilloAdIds& ids) {
            ids.InterstitialHighAdUnitAndroid = "ih";
            ids.InterstitialMidAdUnitAndroid = "im";
            ids.InterstitialNormalAdUnitAndroid = "in";
            ids.RewardedHighAdUnitAndroid = "rh";
            ids.RewardedMidAdUnitAndroid = "rm";
            ids.RewardedNormalAdUnitAndroid = "rn";
        });
        // There is a general switch and one for each ad type, so a test can turn the tiers off for
        // one type alone.
        Config().bidfloor_enabled = true;
        Config().bidfloor_int_enabled = true;
        Config().bidfloor_rw_enabled = true;
    }
    // Call it only for reports that carry parameters. An absent key gives empty text, just as an
    // empty value does.
    static std::string Param(const Tarvelon::Report& report, const std::string& key) {
        for (const auto& [k, v] : report.parameters->stringVals)
            if (k == key) return v;
        return {};
    }
};

TEST_F(BidFloorTierTest, TheTestFlowRunsOnlyWithEveryTestId) {
    struct Case {
        const char* name;
        // When empty, this is the one gap among the six test ids. It turns the test flow off for
        // both ad types: interstitials fall back to "ih" although all their own test ids are
        // there.
        std::string rewardedMid;
        std::string missing;  // empty: the test flow stays on
        const char* firstInterstitial;
        const char* firstRewarded;
    };
    const std::vector<Case> cases = {
        {"one missing", "", "TestRewardedMidAdUnitAndroid", "ih", "rh"},
        {"all there", "trm", "", "tih", "trh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        EditIds([&](QuilloAdIds& ids) {
            ids.TestInterstitialHighAdUnitAndroid = "tih";
            ids.TestInterstitialMidAdUnitAndroid = "tim";
            ids.TestInterstitialNormalAdUnitAndroid = "tin";
            ids.TestRewardedHighAdUnitAndroid = "trh";
            ids.TestRewardedMidAdUnitAndroid = c.rewardedMid;
            ids.TestRewardedNormalAdUnitAndroid = "trn";
        });
        Config().bidfloor_test_flow_enabled = true;
        ReadyWrapper();
        StepSeconds(2.1);
        EXPECT_EQ(ReportCount("bidfloor_test_flow_enabled"), c.missing.empty() ? 1 : 0);
        EXPECT_EQ(ReportCount("bidfloor_test_flow_disabled"), c.missing.empty() ? 0 : 1);
        for (const auto& report : Tarvelon::Reports()) {
            if (report.type == "bidfloor_test_flow_disabled") {
                EXPECT_EQ(Param(report, "missing_ids"), c.missing);
            }
        }
        // With no id missing, the text searched for is just the fixed beginning of the line, so no
        // such line may appear at all.
        EXPECT_EQ(log->Contains("Bid floor test flow disabled due to missing IDs: " + c.missing),
                  !c.missing.empty());
        EXPECT_EQ(Loads(false), Strings{c.firstInterstitial});
        EXPECT_EQ(Loads(true), Strings{c.firstRewarded});
    }
}

TEST_F(BidFloorTierTest, WithTheInterstitialSwitchOffTheSingleUnitLoadsButTiersAreRegistered) {
    // The first request now goes to the single unit, while the three interstitial tier ids are
    // still passed to the SDK.
    Config().bidfloor_int_enabled = false;
    ReadyWrapper();
    EXPECT_EQ(sdk->CallsNamed("SetExtraParameter"),
              (Strings{"SetExtraParameter disable_b2b_ad_unit_ids,ih,im,in",
                       "SetExtraParameter disable_b2b_ad_unit_ids,rh,rm,rn"}));
    EXPECT_EQ(Args("SetInterstitialExtraParameter"),
              (Strings{"ih,disable_auto_retries,true", "im,disable_auto_retries,true",
                       "in,disable_auto_retries,true"}));
    EXPECT_EQ(Args("SetRewardedAdExtraParameter").size(), 3u);
    StepSeconds(2.1);
    EXPECT_TRUE(log->Contains("First Request - high"));
    EXPECT_EQ(Loads(false), Strings{kInterstitialUnit});
    EXPECT_EQ(Loads(true), Strings{"rh"});
}

TEST_F(BidFloorTierTest, AnUnusableTierSetIsNotRegisteredAndADuplicateStopsTheRest) {
    EditIds([](QuilloAdIds& ids) {
        ids.InterstitialHighAdUnitAndroid = "";
        ids.InterstitialMidAdUnitAndroid = "";
        ids.InterstitialNormalAdUnitAndroid = "";
        // The mid tier repeats the high id. The SDK still gets the list with the repeat in it, and
        // adding the rewarded ids logs an error.
        ids.RewardedMidAdUnitAndroid = "rh";
    });
    ReadyWrapper();
    EXPECT_EQ(sdk->CallsNamed("SetExtraParameter"),
              Strings{"SetExtraParameter disable_b2b_ad_unit_ids,rh,rh,rn"});
    EXPECT_EQ(sdk->Count("SetInterstitialExtraParameter"), 0);
    EXPECT_TRUE(log->Contains("Error adding rewarded ad unit IDs: "));
}

TEST_F(BidFloorTierTest, LoadsClimbFromHighToNormalAndACloseRestartsAtHigh) {
    QLAdvertisementManager* wrapper = Running();
    EXPECT_FALSE(wrapper->isInterstitialReady());
    Loaded(false, "ih", 30);
    EXPECT_TRUE(log->Contains("OnInterstitialLoadedEvent high.. request mid"));
    Loaded(false, "im", 20);
    EXPECT_TRUE(log->Contains("OnInterstitialLoadedEvent mid.. request norm"));
    // Normal is the last tier, so its load asks for nothing more; the list holds just the requests
    // caused by the first two loads.
    Loaded(false, "in", 10);
    EXPECT_EQ(Loads(false), (Strings{"im", "in"}));
    EXPECT_TRUE(wrapper->isInterstitialReady());

    wrapper->showInterstitial(InterstitialAdSource::Other);
    EXPECT_TRUE(log->Contains("showInterstitial, high"));
    Displayed(false, "ih", 30);
    wrapper->showInterstitial(InterstitialAdSource::Other);
    EXPECT_TRUE(log->Contains("showInterstitial, mid"));
    EXPECT_EQ(Shows(false), (Strings{"ih", "im"}));
    const int cycle = LastRecord("OnInterstitialRequested")["cycleId"];
    // The close goes back to high under the next cycleId, although the normal tier is loaded and
    // not yet shown.
    Hidden(false, "ih", 30);
    EXPECT_EQ(Loads(false).back(), "ih");
    EXPECT_EQ(LastRecord("OnInterstitialRequested")["cycleId"], cycle + 1) << "a new waterfall";

    // Rewarded tiers are shown by the mediation SDK's readiness.
    Loaded(true, "rh", 40);
    Loaded(true, "rm", 30);
    EXPECT_EQ(Loads(true), (Strings{"rm", "rn"}));
    // The wrapper still has rh marked as loaded, so the two calls differ: availability stops at rh
    // and says no, while showing moves on to rm.
    sdk->rewardedReady["rh"] = false;
    EXPECT_FALSE(wrapper->isRewardedVideoAvailable()) << "availability asks the first marked tier";
    wrapper->showRewardedVideo(RewardedAdCategory::Other, RewardedAdSource::Other, "");
    EXPECT_TRUE(log->Contains("showRewardedVideo, mid"));
    EXPECT_EQ(Shows(true), Strings{"rm"});
}

TEST_F(BidFloorTierTest, AFailedTierStepsDownAfterTheWaitAndANormalFailureGoesBackToHigh) {
    Running();
    for (const auto& [failed, next] : std::vector<std::pair<std::string, std::string>>{
             {"ih", "im"}, {"im", "in"}, {"in", "ih"}}) {
        SCOPED_TRACE(failed);
        // Cleared in each round, so the list stays empty until the wait is over and then holds
        // just that round's request.
        sdk->ClearCalls();
        FailLoad(false, failed);
        EXPECT_TRUE(Loads(false).empty()) << "not before the wait";
        WaitBackOff(16.1);
        EXPECT_EQ(Loads(false), Strings{next});
    }
    // A display failure of the high tier asks for mid; of any other for high.
    Loaded(true, "rh", 40);
    // The load of rh has itself asked for rm, and without clearing, that request would be counted
    // below as well. Display failures lead to a request at once, with no wait.
    sdk->ClearCalls();
    DisplayFailed(true, "rh");
    EXPECT_EQ(Loads(true), Strings{"rm"});
    DisplayFailed(true, "rn");
    EXPECT_EQ(Loads(true), (Strings{"rm", "rh"}));
}

}  // namespace
}  // namespace ads_test
