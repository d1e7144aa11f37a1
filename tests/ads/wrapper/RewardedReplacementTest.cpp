/*
 * Checks shows in which a loaded interstitial stands in for a rewarded ad. One rule picks an
 * interstitial that pays more than the rewarded ad times a multiplier (reason "ecpm"); the other
 * uses one when no rewarded ad is loaded, subject to an eCPM guard (reason "no_fill"). Tests set
 * remote values, start the wrapper, then play the ad SDK's part with Loaded, Displayed, Hidden and
 * DisplayFailed. They compare what the SDK was told to show with what the game is told through
 * callbacks, records and reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FullscreenFlowFixture.h"
#include "RevenueAdapters.h"
#include "sdk/Utils.h"

namespace ads_test {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;
using Results = std::vector<QLRewardedAdResult>;

// Adds to the fullscreen fixture two logs of what the game hears: the result of each rewarded
// request and the order of the ad events.
class RewardedReplacementTest : public FullscreenFlowTest {
protected:
    // Starts the wrapper and then subscribes, so the logs hold only what follows. The lambdas
    // write to this fixture's members, so the events must not fire after it is gone.
    QLAdvertisementManager* Started() {
        QLAdvertisementManager* wrapper = Running();
        wrapper->rewardedAdResultCallback.Subscribe(
            [this](QLRewardedAdResult r) { results.push_back(r); });
        QLAdvertisementManager::OnQuilloAdsRewardedVideoShownEvent.Subscribe(
            [this] { events.push_back("rewarded shown"); });
        // The argument is ignored: "reward" says only that a reward was granted, not which one.
        QLAdvertisementManager::OnQuilloAdsRewardedVideoReceivedRewardEvent.Subscribe(
            [this](const std::string&) { events.push_back("reward"); });
        QLAdvertisementManager::OnQuilloAdsRewardedVideoClosedEvent.Subscribe(
            [this] { events.push_back("rewarded closed"); });
        QLAdvertisementManager::OnQuilloAdsRewardedVideoFailedToPlayEvent.Subscribe(
            [this] { events.push_back("rewarded failed"); });
        QLAdvertisementManager::OnQuilloAdsInterstitialShownEvent.Subscribe(
            [this] { events.push_back("interstitial shown"); });
        QLAdvertisementManager::OnQuilloAdsInterstitialDismissedEvent.Subscribe(
            [this] { events.push_back("interstitial dismissed"); });
        return wrapper;
    }
    static void Remote(const std::string& key, const std::string& value) {
        RemoteConfig::GetInstance().SetValue(key, value);
    }
    static void Tap(QLAdvertisementManager* wrapper) {
        wrapper->showRewardedVideo(RewardedAdCategory::Other, RewardedAdSource::Other, "coins");
    }

    Results results;
    // Rewarded and interstitial events share one list, so a stray event of the other kind breaks
    // the comparison.
    Strings events;
};

TEST_F(RewardedReplacementTest, AnInterstitialPayingClearlyMoreIsShownAndTheRewardStillGranted) {
    Remote("mendora_rewarded_replacement_enabled", "true");
    Remote("mendora_rewarded_replacement_ecpm_multiplier", "1.2");
    QLAdvertisementManager* wrapper = Started();
    // The first argument picks the format, here and in the other helpers: true for rewarded, false
    // for interstitial.
    Loaded(true, kRewardedUnit, 10.0);

    Loaded(false, kInterstitialUnit, 12.0);
    Tap(wrapper);
    EXPECT_EQ(Shows(true), Strings{kRewardedUnit}) << "12 is not above 10 x 1.2";
    EXPECT_TRUE(Shows(false).empty());
    // Forgets the rewarded show above, so the checks below see only the calls made from here on.
    sdk->ClearCalls();

    // The limit is 10 x 1.2 = 12 and the comparison is strict, so 12.5 is the first of the two
    // offers to replace the rewarded ad.
    Loaded(false, kInterstitialUnit, 12.5);
    Tap(wrapper);
    EXPECT_TRUE(log->Contains("Replacement eligible. inter 12.50 > rewarded 10.00 x 1.20"));
    EXPECT_EQ(Shows(false), Strings{kInterstitialUnit});
    EXPECT_TRUE(Shows(true).empty());

    Displayed(false, kInterstitialUnit, 12.5);
    const json shown = LastRecord("OnInterstitialShownEvent");
    EXPECT_EQ(shown["isRewardedReplacement"], true);
    EXPECT_EQ(shown["replacementReason"], "ecpm");
    // A second tap while the replacement is on screen must not start another show, so the count
    // stays at one.
    Tap(wrapper);
    EXPECT_TRUE(log->Contains("showRewardedVideo ignored, replacement already in progress"));
    EXPECT_EQ(Shows(false).size(), 1u);

    Hidden(false, kInterstitialUnit, 12.5);
    EXPECT_EQ(results, Results{QLRewardedAdResult::Finished});
    // The game gets the full rewarded sequence and no interstitial event, although an interstitial
    // was displayed.
    EXPECT_EQ(events, (Strings{"rewarded shown", "reward", "rewarded closed"}));
    const json dismissed = LastRecord("OnInterstitialDismissedEvent");
    EXPECT_EQ(dismissed["isRewardedReplacement"], true);
    EXPECT_TRUE(dismissed.contains("displayDurationMs"));
    EXPECT_EQ(Loads(false), Strings{kInterstitialUnit}) << "refilled";
    EXPECT_EQ(wrapper->RewardedReplacements(), 1);
    EXPECT_EQ(wrapper->RewardedFinished(), 1);
    // The show counts as a finished rewarded ad and a replacement, not as an interstitial, and the
    // ordinary interstitial closed report is left out.
    EXPECT_EQ(wrapper->InterstitialsShown(), 0);
    EXPECT_EQ(ReportCount("ad_placement_interstitial_ad_closed"), 0);
}

TEST_F(RewardedReplacementTest, TheNoFillGuardBlocksCheapInterstitialsUntilTheDroughtTimesOut) {
    // Written before the wrapper starts so that it is loaded as history. The average is 10, which
    // with the 0.8 multiplier puts the guard's limit at 8.
    Utils::SaveToFile("recent_shown_ecpms", R"({"rewardedEcpms": [10, 10, 10]})");
    Remote("mendora_rewarded_replacement_no_fill_enabled", "true");
    Remote("mendora_rewarded_replacement_no_fill_ecpm_multiplier", "0.8");
    QLAdvertisementManager* wrapper = Started();
    EXPECT_FALSE(wrapper->isRewardedVideoAvailable()) << "nothing loaded";

    Loaded(false, kInterstitialUnit, 7.0);
    EXPECT_FALSE(wrapper->isRewardedVideoAvailable());
    // Asking twice must not report twice: availability may be polled, so a block is reported once
    // and again only after an offer has passed.
    EXPECT_FALSE(wrapper->isRewardedVideoAvailable());
    EXPECT_EQ(ReportCount("rw_replacement_no_fill_guard_blocked"), 1) << "once until a pass";
    EXPECT_TRUE(log->Contains(
        "No-fill replacement blocked by ecpm guard. inter 7.00 <= rewarded avg 10.00 x 0.80"));
    for (const auto& report : Tarvelon::Reports()) {
        if (report.type != "rw_replacement_no_fill_guard_blocked") continue;
        EXPECT_EQ(
            report.parameters->stringVals,
            (std::vector<std::pair<std::string, std::string>>{{"ad_unit_id", kInterstitialUnit}}));
        // Vectors compare element by element, so the order in which the parameters are added
        // matters as well as their values.
        EXPECT_EQ(
            report.parameters->doubleVals,
            (std::vector<std::pair<std::string, double>>{
                {"inter_ecpm", 7.0}, {"recent_rw_ecpm_avg", 10.0}, {"guard_multiplier", 0.8}}));
        // Whole seconds without a rewarded ad at the time of the first block; the 58 second step
        // further down brings them to 60.
        EXPECT_EQ(report.parameters->intVals,
                  (std::vector<std::pair<std::string, std::int32_t>>{{"drought_seconds", 2}}));
    }

    // 9 is above the limit of 8, so it passes and re-arms the report. The 7 that follows is
    // blocked again and gives the second one.
    Loaded(false, kInterstitialUnit, 9.0);
    EXPECT_TRUE(wrapper->isRewardedVideoAvailable());
    Loaded(false, kInterstitialUnit, 7.0);
    EXPECT_FALSE(wrapper->isRewardedVideoAvailable());
    EXPECT_EQ(ReportCount("rw_replacement_no_fill_guard_blocked"), 2) << "a pass in between";

    // With the 2 seconds already gone this reaches 60, after which the same interstitial at 7 is
    // accepted despite the guard.
    StepSeconds(58.0);
    EXPECT_TRUE(wrapper->isRewardedVideoAvailable()) << "60 s without any rewarded ad";
    Tap(wrapper);
    EXPECT_EQ(Shows(false), Strings{kInterstitialUnit});
    Displayed(false, kInterstitialUnit, 7.0);
    EXPECT_EQ(LastRecord("OnInterstitialShownEvent")["replacementReason"], "no_fill");
}

TEST_F(RewardedReplacementTest, NoReplacementIsOfferedWithTheSwitchesOff) {
    QLAdvertisementManager* wrapper = Started();
    // Covers both rules: 50 is not offered when no rewarded ad is loaded, nor preferred to a
    // rewarded ad at 1.
    Loaded(false, kInterstitialUnit, 50.0);
    EXPECT_FALSE(wrapper->isRewardedVideoAvailable());
    Tap(wrapper);
    EXPECT_TRUE(Shows(false).empty());
    Loaded(true, kRewardedUnit, 1.0);
    Tap(wrapper);
    EXPECT_EQ(Shows(true), Strings{kRewardedUnit});
}

TEST_F(RewardedReplacementTest, AFailedReplacementFallsBackToARewardedAdElseFails) {
    Remote("mendora_rewarded_replacement_no_fill_enabled", "true");
    QLAdvertisementManager* wrapper = Started();
    Loaded(false, kInterstitialUnit, 5.0);
    Tap(wrapper);
    ASSERT_EQ(Shows(false), Strings{kInterstitialUnit});
    // Set on the SDK double without a loaded callback, so the fallback has to find the ad through
    // the SDK's readiness.
    sdk->rewardedReady[kRewardedUnit] = true;  // loaded meanwhile
    DisplayFailed(false, kInterstitialUnit);
    EXPECT_TRUE(log->Contains("Replacement show failed. Falling back to rewarded, unit: " +
                              std::string(kRewardedUnit)));
    EXPECT_EQ(Shows(true), Strings{kRewardedUnit});
    // The request is still open, because the rewarded ad has taken it over; a result now would end
    // it too early.
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(LastRecord("OnInterstitialFailedToShowEvent")["isRewardedReplacement"], true);
    // The failure is recorded as a replacement's, but not reported as that of an ordinary
    // interstitial placement.
    EXPECT_EQ(ReportCount("ad_placement_interstitial_ad_show_failed"), 0);

    // Second round, with nothing to fall back to: the request now ends as failed. The single
    // result, event and report also show that the first round added none.
    sdk->rewardedReady[kRewardedUnit] = false;
    Loaded(false, kInterstitialUnit, 5.0);
    Tap(wrapper);
    DisplayFailed(false, kInterstitialUnit);
    EXPECT_TRUE(log->Contains("Replacement show failed. No rewarded ad to fall back to"));
    EXPECT_EQ(results, Results{QLRewardedAdResult::Failed});
    EXPECT_EQ(events, Strings{"rewarded failed"});
    EXPECT_EQ(ReportCount("ad_placement_rewarded_ad_show_failed"), 1);
}

TEST_F(RewardedReplacementTest, AnOrdinaryInterstitialAfterwardsIsNoLongerTheReplacement) {
    Remote("mendora_rewarded_replacement_no_fill_enabled", "true");
    QLAdvertisementManager* wrapper = Started();
    Loaded(false, kInterstitialUnit, 5.0);
    Tap(wrapper);
    Displayed(false, kInterstitialUnit, 5.0);
    Hidden(false, kInterstitialUnit, 5.0);
    // Only `events` is cleared. `results` keeps the replacement's Finished, so the last check also
    // proves that the ordinary interstitial adds no rewarded result.
    events.clear();

    Loaded(false, kInterstitialUnit, 5.0);
    wrapper->showInterstitial(InterstitialAdSource::Other);
    Displayed(false, kInterstitialUnit, 5.0);
    // The key must be absent, not merely false.
    EXPECT_FALSE(LastRecord("OnInterstitialShownEvent").contains("isRewardedReplacement"));
    Hidden(false, kInterstitialUnit, 5.0);
    EXPECT_EQ(events, (Strings{"interstitial shown", "interstitial dismissed"}));
    // One, not two: the replacement before it is not counted.
    EXPECT_EQ(wrapper->InterstitialsShown(), 1);
    EXPECT_EQ(results, Results{QLRewardedAdResult::Finished});
}

TEST_F(RewardedReplacementTest, AReplacementsRevenueNamesTheRewardedRequestItStoodFor) {
    auto attribution = std::make_shared<RecordingAttribution>();
    core->attributionAdapter = attribution;
    Remote("mendora_rewarded_replacement_no_fill_enabled", "true");
    QLAdvertisementManager* wrapper = Started();
    Loaded(false, kInterstitialUnit, 5.0);
    // Called directly rather than through Tap, whose category and source are both Other, so that
    // distinct values can be traced into the revenue.
    wrapper->showRewardedVideo(RewardedAdCategory::Booster, RewardedAdSource::Shop, "coins");
    // Read straight after the request, to compare with the id that the later revenue callback must
    // still carry.
    const std::string uuid = wrapper->RewardedPlacement().adUuid;
    Displayed(false, kInterstitialUnit, 5.0);
    sdk->FireRevenueFromThread("Fullscreen", kInterstitialUnit, Ad(kInterstitialUnit, 5.0));
    // The revenue is fired from a thread, so one engine frame is run before the adapter's log is
    // read.
    engine->Step(1.0f / 60.0f);
    ASSERT_EQ(attribution->revenues.size(), 1u);
    // A copy, because operator[] inserts missing keys. An absent key reads as an empty string and
    // fails its comparison instead of throwing.
    std::map<std::string, std::string> extra = attribution->revenues[0].extra;
    EXPECT_EQ(extra["is_rewarded_replacement"], "true");
    EXPECT_EQ(extra["replacement_reason"], "no_fill");
    EXPECT_EQ(extra["ad_uuid"], uuid);
    EXPECT_EQ(extra["ad_placement_category"], "booster");
    EXPECT_EQ(extra["ad_placement_source"], "shop");
    EXPECT_EQ(extra["ad_placement_item"], "coins");

    // An ordinary interstitial afterwards reports as one.
    Hidden(false, kInterstitialUnit, 5.0);
    Loaded(false, kInterstitialUnit, 5.0);
    wrapper->showInterstitial(InterstitialAdSource::Other);
    Displayed(false, kInterstitialUnit, 5.0);
    sdk->FireRevenueFromThread("Fullscreen", kInterstitialUnit, Ad(kInterstitialUnit, 5.0));
    engine->Step(1.0f / 60.0f);
    // The adapter keeps its earlier entry, so the ordinary interstitial's revenue is at index 1.
    ASSERT_EQ(attribution->revenues.size(), 2u);
    EXPECT_FALSE(attribution->revenues[1].extra.count("is_rewarded_replacement"));
}

}  // namespace
}  // namespace ads_test
