/*
 * Drives a two-unit post-bid chain through the wrapper and checks which unit is requested or shown
 * after each scripted SDK callback. A load of the first unit sets a price floor on the second and
 * requests it, a display moves the index from which the next requests start, and failures lead to
 * retries, to the previous unit or to a fallback show. The chain is resolved when the wrapper
 * initialises, so the ids and the configuration must be set before Running() or ReadyWrapper().
 * The tests read the outcome from SDK calls, log lines, reported records and the chain state
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FullscreenFlowFixture.h"

namespace ads_test {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

class PostbidChainTest : public FullscreenFlowTest {
protected:
    // The base SetUp comes first because the ids and the configuration edited here belong to the
    // fixture it prepares. No test has started the wrapper yet, so both chains are in place when
    // it initialises.
    void SetUp() override {
        FullscreenFlowTest::SetUp();
        EditIds([](QuilloAdIds& ids) {
            ids.PostbidInterstitialAndroidAdunitA = "pa";
            ids.PostbidInterstitialAndroidAdunitB = "pb";
            ids.PostbidRewardedAndroidAdunitA = "ra";
            ids.PostbidRewardedAndroidAdunitB = "rb";
        });
        Config().postbid_interstitial = Chain();
        Config().postbid_rewarded = Chain();
    }
    // Units a (index 0) and b (index 1, floor 1.5 x a's eCPM, one retry per cycle).
    static json Chain() {
        // Unit a has no max_retry or fail-cycle limit of its own. Tests that need another limit or
        // a dynamic multiplier change a copy and store it before starting the wrapper.
        return {{"enabled", true},
                {"disable_unit_after_consecutive_fail_cycles", true},
                {"adunit_a", {{"enabled", true}, {"order", 0}, {"multiplier", 1.0}}},
                {"adunit_b",
                 {{"enabled", true},
                  {"order", 1},
                  {"multiplier", 1.5},
                  {"max_retry", 1},
                  {"max_consecutive_fail_cycles", 3}}}};
    }
    // Call this before the first show, so that results holds the outcomes of the whole test in
    // order.
    int Results(QLAdvertisementManager* wrapper) {
        wrapper->rewardedAdResultCallback.Subscribe(
            [this](QLRewardedAdResult r) { results.push_back(r); });
        return 0;
    }
    std::vector<QLRewardedAdResult> results;
};

TEST_F(PostbidChainTest, TheChainRegistersItsUnitsAndStartsFromItsFirstUnit) {
    ReadyWrapper();
    // The parameter is set for the units of both chains during initialisation, before a load is
    // requested. With the SDK's own retries off, the wrapper's back-off decides when a unit is
    // asked for again.
    EXPECT_EQ(Args("SetInterstitialExtraParameter"),
              (Strings{"pa,disable_auto_retries,true", "pb,disable_auto_retries,true"}));
    EXPECT_EQ(Args("SetRewardedAdExtraParameter"),
              (Strings{"ra,disable_auto_retries,true", "rb,disable_auto_retries,true"}));
    StepSeconds(2.1);
    // Unit b is not requested yet: its floor depends on the eCPM a loads with.
    EXPECT_EQ(Loads(false), Strings{"pa"});
    EXPECT_EQ(Loads(true), Strings{"ra"});
    const json request = LastRecord("OnInterstitialRequested");
    EXPECT_EQ(request["adUnitName"], "postbid_interstitial_adunit_a");
    EXPECT_EQ(request["cycleId"], 1);
    EXPECT_EQ(LastRecord("OnRewardedRequested")["cycleId"], 1);
}

TEST_F(PostbidChainTest, ALoadFloorsTheNextUnitAndACloseRefillsFromTheUnitShown) {
    QLAdvertisementManager* wrapper = Running();
    // The floor for b is a's eCPM times b's multiplier, 2.0 x 1.5 = 3.0. It is sent with two
    // decimals.
    Loaded(false, "pa", 2.0);
    EXPECT_EQ(Args("SetInterstitialExtraParameter"), Strings{"pb,jC7Fp,3.00"});
    EXPECT_EQ(Loads(false), Strings{"pb"});
    EXPECT_TRUE(log->Contains("Loaded unit[0] pa. Requesting next unit[1] pb"));
    EXPECT_TRUE(log->Contains("Applied interstitial eCPM floor: unit pb : 3.00$"));
    EXPECT_EQ(LastRecord("OnInterstitialRequested")["cycleId"], 1)
        << "only the first unit starts a cycle";

    // b is the last unit, so its load ends the cycle: the start index goes back to 0 and nothing
    // more is requested.
    Loaded(false, "pb", 3.5);
    EXPECT_TRUE(log->Contains("Cycle reset. Start index = 0"));
    EXPECT_EQ(Loads(false), Strings{"pb"}) << "the chain is complete";
    EXPECT_TRUE(wrapper->isInterstitialReady());
    // Both units are ready here, and the show goes to b, the later one, which loaded at 3.5
    // against a's 2.0.
    wrapper->showInterstitial(InterstitialAdSource::Other);
    EXPECT_EQ(Shows(false), Strings{"pb"});
    EXPECT_TRUE(log->Contains("showInterstitial, unit[1]"));

    // The display stores b's index as the start of the next requests, and the close that follows
    // reads it. Without this step the refill would start from index 0.
    Displayed(false, "pb", 3.5);
    EXPECT_EQ(wrapper->InterstitialPostBid()->cycleStartIndex, 1);
    Hidden(false, "pb", 3.5);
    EXPECT_EQ(Loads(false), (Strings{"pb", "pb"})) << "a is still ready; b refills";
    EXPECT_TRUE(log->Contains("Interstitial dismissed. Requesting unit[1]"));
}

TEST_F(PostbidChainTest, AFailingUnitRetriesThenGivesUpAndThePreviousUnitIsAskedFor) {
    QLAdvertisementManager* wrapper = Running();
    Loaded(false, "pa", 2.0);
    // The first failure of a cycle raises the count before the record is written, so the record
    // already says 1.
    FailLoad(false, "pb");
    json failed = LastRecord("OnInterstitialFailedEvent");
    EXPECT_EQ(failed["consecutiveFailCycles"], 1);
    EXPECT_EQ(failed["maxConsecutiveFailCycles"], 3);
    WaitBackOff();
    EXPECT_TRUE(log->Contains("Retrying unit [1] pb (retry=1)"));
    EXPECT_EQ(Loads(false), (Strings{"pb", "pb"}));

    sdk->interstitialReady["pa"] = false;  // shown meanwhile elsewhere
    // max_retry is 1 and that retry is used up, so after the second back-off period of 4 s the
    // chain steps back to a, which is asked for because it is not ready.
    FailLoad(false, "pb");
    WaitBackOff(4.1);
    EXPECT_TRUE(log->Contains("Retry failed for unit[1]. Requesting previous unit[0] (not ready)"));
    EXPECT_EQ(Loads(false), (Strings{"pb", "pb", "pa"}));
    // The reference reads the live state, so the last check below sees the later count.
    // Initialising again would replace the chain, so do not hold it across InitInternal.
    const PostBidAdUnitState& b = wrapper->InterstitialPostBid()->Config.Units[1];
    // Two failed loads count as one cycle, and giving up sets the retry attempts back to 0 for the
    // next one.
    EXPECT_EQ(b.ConsecutiveFailCycles, 1);
    EXPECT_EQ(b.RetryAttempts, 0);

    // Once more, with a still ready: nothing is requested.
    Loaded(false, "pa", 2.0);
    FailLoad(false, "pb");
    // The waits of 8.1 s and 16.1 s cover the third and fourth default periods, and so also the
    // shorter ones.
    WaitBackOff(8.1);
    FailLoad(false, "pb");
    WaitBackOff(16.1);
    EXPECT_TRUE(log->Contains("Retry failed for unit[1]. Previous unit already ready; no request"));
    EXPECT_EQ(Loads(false).back(), "pb");
    EXPECT_EQ(b.ConsecutiveFailCycles, 2);
}

TEST_F(PostbidChainTest, AUnitDisabledByFailCyclesIsNotRequested) {
    json chain = Chain();
    // With a limit of 0 the unit is disabled before it has failed once, since 0 failed cycles
    // already reach the limit.
    chain["adunit_b"]["max_consecutive_fail_cycles"] = 0;
    Config().postbid_interstitial = chain;
    QLAdvertisementManager* wrapper = Running();
    Loaded(false, "pa", 2.0);
    EXPECT_TRUE(Loads(false).empty());
    EXPECT_TRUE(log->Contains(
        "Loaded unit[0] pa. Next unit[1] pb disabled (consecutive fails). Not requesting"));
    EXPECT_TRUE(wrapper->isInterstitialReady());
}

TEST_F(PostbidChainTest, ARewardedDisplayFailureShowsALowerReadyUnitWithoutAResult) {
    QLAdvertisementManager* wrapper = Running();
    Results(wrapper);
    Loaded(true, "ra", 2.0);
    EXPECT_TRUE(log->Contains("Requesting next rewarded unit: [1] rb"));
    Loaded(true, "rb", 5.0);
    wrapper->showRewardedVideo(RewardedAdCategory::Other, RewardedAdSource::Other, "");
    EXPECT_TRUE(log->Contains("showRewardedVideo, unit[1]"));
    // The failure takes rb out of readiness while ra is still loaded, so ra is shown within the
    // same show request. The game hears nothing yet, and no failure is reported.
    DisplayFailed(true, "rb");
    EXPECT_EQ(Shows(true), (Strings{"rb", "ra"}));
    EXPECT_TRUE(log->Contains("Rewarded show fail for unit[1]. Fallback to unit[0]"));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(ReportCount("AdEvent_OnRewardedVideoFailedToPlayEvent"), 0);

    // Nothing lower is ready: the first unit is asked for and shown once it loads.
    DisplayFailed(true, "ra");
    EXPECT_TRUE(log->Contains("Rewarded show fail, no fallback. Requesting unit[0]"));
    EXPECT_EQ(Loads(true).back(), "ra");
    EXPECT_TRUE(results.empty());
    // The show request is still pending, so this load alone leads to a show, with no second
    // showRewardedVideo call.
    Loaded(true, "ra", 2.0);
    EXPECT_TRUE(log->Contains("Rewarded pending show: unit ra loaded. Showing now"));
    EXPECT_EQ(Shows(true).back(), "ra");
    Displayed(true, "ra", 2.0);
    Rewarded("ra", 2.0);
    Hidden(true, "ra", 2.0);
    // One request gives one result, though it took three shows (rb, ra, ra) and two display
    // failures.
    EXPECT_EQ(results, std::vector<QLRewardedAdResult>{QLRewardedAdResult::Finished});
}

TEST_F(PostbidChainTest, AFailureOutsideTheChainAsksForTheCycleStartUnit) {
    QLAdvertisementManager* wrapper = Running();
    Loaded(false, "pa", 2.0);
    Loaded(false, "pb", 4.0);
    wrapper->showInterstitial(InterstitialAdSource::Other);
    // The display moves the cycle start to index 1. No close follows, so the request checked below
    // can come only from the failure.
    Displayed(false, "pb", 4.0);
    sdk->ClearCalls();
    const int cycle = LastRecord("OnInterstitialRequested")["cycleId"];
    // This is the fixture's single unit, which neither chain contains, so no unit state tells the
    // wrapper what to retry and it uses the cycle start.
    FailLoad(false, kInterstitialUnit);
    WaitBackOff();
    EXPECT_EQ(Loads(false), Strings{"pb"});
    // The cycle id stays the same because the request starts at b, and a new cycle begins only
    // with the first unit.
    EXPECT_EQ(LastRecord("OnInterstitialRequested")["cycleId"], cycle);
}

TEST_F(PostbidChainTest, RecordsCarryTheSlotNameAndADynamicUnitsFloor) {
    json chain = Chain();
    // update adds these keys beside the ones b already has. They make its multiplier dynamic: it
    // starts at 1.5 and moves in steps of 0.25.
    chain["adunit_b"].update(
        {{"min_multiplier", 1.0}, {"max_multiplier", 2.0}, {"step_up", 0.25}, {"step_down", 0.25}});
    Config().postbid_interstitial = chain;
    Running();
    Loaded(false, "pa", 2.0);
    const json request = LastRecord("OnInterstitialRequested");
    EXPECT_EQ(request["adUnitName"], "postbid_interstitial_adunit_b");
    EXPECT_EQ(request["floorMultiplier"], 1.5);
    EXPECT_EQ(request["previousECPM"], 2.0);
    EXPECT_EQ(request["floorECPM"], 3.0);
    EXPECT_TRUE(LastRecord("OnInterstitialLoadedEvent")["floorMultiplier"].is_null())
        << "a is not dynamic";

    Loaded(false, "pb", 3.5);
    const json loaded = LastRecord("OnInterstitialLoadedEvent");
    EXPECT_EQ(loaded["floorMultiplier"], 1.5) << "the multiplier before the step up";
    EXPECT_EQ(loaded["floorECPM"], 3.0);
    Displayed(false, "pb", 3.5);
    // The load has already stepped the unit's multiplier to 1.75, so the shown record must use the
    // value kept with the loaded ad.
    const json shown = LastRecord("OnInterstitialShownEvent");
    EXPECT_EQ(shown["floorMultiplier"], 1.5) << "the multiplier the load used";
    EXPECT_TRUE(shown["floorECPM"].is_null());

    FailLoad(false, "pb");
    const json failed = LastRecord("OnInterstitialFailedEvent");
    EXPECT_EQ(failed["adUnitName"], "postbid_interstitial_adunit_b");
    // 1.5 plus the step up of 0.25 after the load gives 1.75, the multiplier this request was made
    // with.
    EXPECT_EQ(failed["floorMultiplier"], 1.75);
    EXPECT_EQ(failed["consecutiveFailCycles"], 1);
}

TEST_F(PostbidChainTest, InitialisingAgainResolvesFreshChains) {
    QLAdvertisementManager* wrapper = Running();
    Loaded(false, "pa", 2.0);
    EXPECT_EQ(wrapper->InterstitialPostBid()->Config.Units[0].LastECPM, 2.0);
    // Initialising again drops what the chain has learnt, so the eCPM of 2.0 is gone. The chain is
    // fetched anew after each call because the earlier one has been replaced.
    wrapper->InitInternal("", false);
    ASSERT_TRUE(wrapper->InterstitialPostBid());
    EXPECT_EQ(wrapper->InterstitialPostBid()->Config.Units[0].LastECPM, 0.0);

    // The two formats are resolved separately: switching off the interstitial chain leaves the
    // rewarded one in place.
    Config().postbid_interstitial["enabled"] = false;
    wrapper->InitInternal("", false);
    EXPECT_FALSE(wrapper->InterstitialPostBid());
    EXPECT_TRUE(wrapper->RewardedPostBid());
}

}  // namespace
}  // namespace ads_test
