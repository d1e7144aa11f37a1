/*
 * Tests the wrapper with one ad unit per format, from load through show to close, by firing the
 * mediation SDK's callbacks by hand. Most tests call Running(), which gets past the start-up
 * requests and clears the records, then fire callbacks and check the SDK calls, reports and
 * results that follow. Simulated time moves through StepSeconds or engine->Step, which back-off
 * waits need, while engine::Clock is set apart from it for display durations and the banner's
 * wait. Tests with a table of cases rebuild the fixture for each case, and remote values or ids
 * are set before the wrapper starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WrapperFixture.h"
#include "ads/AdManager.h"
#include "platform/Clock.h"
#include "platform/Time.h"
#include "platform/render/Screen.h"
#include "sdk/events/MetaDataUtils.h"

namespace ads_test {
namespace {

using test::ScriptedMediationSdk;

// The wrapper with its mediation SDK ready and both first requests made.
class QLAdvertisementManagerAdsTest : public WrapperTest {
protected:
    // Start-up calls and reports are cleared, so the counts in a test start at zero and a first
    // LoadInterstitial seen later is already a refill or a retry.
    QLAdvertisementManager* Running() {
        QLAdvertisementManager* wrapper = ReadyWrapper();
        StepSeconds(2.1);
        sdk->ClearCalls();
        Tarvelon::ClearReports();
        return wrapper;
    }

    // Revenue is for one impression; the wrapper reports a thousand times that as eCPM, so the
    // default 0.012 gives 12.0.
    static engine::MediationAdInfo Ad(const std::string& unit, double revenue = 0.012) {
        return ScriptedMediationSdk::Ad(unit, revenue);
    }
    // Readiness is raised before the callback fires, so code that runs inside the callback and
    // asks the SDK already finds the ad ready.
    void LoadInterstitial(double revenue = 0.012) {
        sdk->interstitialReady[kInterstitialUnit] = true;
        sdk->Callbacks().OnInterstitialLoaded.Invoke(kInterstitialUnit,
                                                     Ad(kInterstitialUnit, revenue));
    }
    void LoadRewarded(double revenue = 0.02) {
        sdk->rewardedReady[kRewardedUnit] = true;
        sdk->Callbacks().OnRewardedLoaded.Invoke(kRewardedUnit, Ad(kRewardedUnit, revenue));
    }
    // Fires the load-failed callback of the named format and leaves the readiness flags alone. A
    // name other than these three fires nothing, and RetryWaits would then run to its time limit.
    void FailLoad(const char* format) {
        auto& c = sdk->Callbacks();
        const auto error = ScriptedMediationSdk::Error(204, "No Fill");
        if (std::string(format) == "interstitial")
            c.OnInterstitialLoadFailed.Invoke(kInterstitialUnit, error);
        if (std::string(format) == "rewarded") c.OnRewardedLoadFailed.Invoke(kRewardedUnit, error);
        if (std::string(format) == "banner") c.OnBannerLoadFailed.Invoke(kBannerUnit, error);
    }
    // The placement events of `type`, as their (uuid, source, result).
    struct Placement {
        // The part of mediation_info after its last '|', which identifies one ad's record from
        // request to close.
        std::string uuid;
        std::string source;
        int result;
    };
    // Collects the matching reports in the order they were sent and skips those without
    // parameters. A value that a report lacks keeps its default, so a missing result reads as 0.
    static std::vector<Placement> Placements(const std::string& type) {
        std::vector<Placement> found;
        for (const auto& report : Tarvelon::Reports()) {
            if (report.type != type || !report.parameters) continue;
            Placement p{"", "", 0};
            for (const auto& [key, value] : report.parameters->stringVals) {
                // For "a|b|X" this gives "X". Without a '|', rfind returns npos, adding 1 wraps to
                // 0, and the whole text is taken.
                if (key == "mediation_info") p.uuid = value.substr(value.rfind('|') + 1);
                if (key == "ad_placement_source") p.source = value;
            }
            for (const auto& [key, value] : report.parameters->intVals)
                if (key == "result") p.result = value;
            found.push_back(p);
        }
        return found;
    }
    // Seconds between the load requests of `call` ("LoadInterstitial") over `seconds`.
    std::vector<double> RetryWaits(const std::string& call, const char* format, int failures) {
        // Fails the load, steps frames until the next request appears and notes the time between.
        // Each retry is left unanswered until the next round fails it, so the back-off moves on
        // from one entry to the next.
        std::vector<double> waits;
        for (int i = 0; i < failures; ++i) {
            // Counted before the failure, so a request made inside the callback itself would be
            // seen as a wait of 0.
            const int before = sdk->Count(call);
            FailLoad(format);
            const double failedAt = engine::Time::realtimeSinceStartup;
            // The limit of 40 s ends the loop when no request comes. It is well above 16 s, the
            // longest period used in these tests.
            while (sdk->Count(call) == before && engine::Time::realtimeSinceStartup - failedAt < 40)
                engine->Step(1.0f / 60.0f);
            // A wait is seen only at a frame edge, up to some sixtieths of a second late. Rounding
            // to tenths removes that: 2.017 becomes 2.0.
            waits.push_back(std::round((engine::Time::realtimeSinceStartup - failedAt) * 10) / 10);
        }
        return waits;
    }
};

TEST_F(QLAdvertisementManagerAdsTest, AnInterstitialLoadsShowsAndIsRequestedAgainAtOnce) {
    // A fixed clock makes the display duration exact: the 20 s added below must come out as 20000
    // ms.
    engine::Clock::Set(engine::DateTime::FromUnixSeconds(1'700'000'000));
    QLAdvertisementManager* wrapper = Running();
    EXPECT_FALSE(wrapper->isInterstitialReady());
    LoadInterstitial();
    EXPECT_TRUE(wrapper->isInterstitialReady());
    EXPECT_EQ(LastRecord("OnInterstitialLoadedEvent")["eCPM"], 12.0);
    wrapper->showInterstitial(InterstitialAdSource::Other);
    EXPECT_EQ(sdk->CallsNamed("ShowInterstitial"),
              std::vector<std::string>{std::string("ShowInterstitial ") + kInterstitialUnit});
    sdk->Callbacks().OnInterstitialDisplayed.Invoke(kInterstitialUnit, Ad(kInterstitialUnit));
    EXPECT_FALSE(wrapper->isInterstitialReady());
    // The eCPM joins the recent list when the ad is displayed, and the close record below carries
    // the same list.
    EXPECT_EQ(wrapper->RecentEcpms().Interstitial(), std::vector<double>{12.0});
    engine::Clock::Advance(20.0);
    sdk->Callbacks().OnInterstitialHidden.Invoke(kInterstitialUnit, Ad(kInterstitialUnit));
    // No frame is stepped after the close, so the request must have been made inside the callback.
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 1) << "requested again without the back-off";
    const nlohmann::json closed = LastRecord("OnInterstitialDismissedEvent");
    EXPECT_EQ(closed["displayDurationMs"].get<std::int64_t>(), 20000);
    EXPECT_EQ(closed["revenue"], 0.012);
    EXPECT_EQ(closed["recentInterstitialEcpms"], nlohmann::json::parse("[12.0]"));
    // No post-bid chain is configured here, so no cycle is counted and the id stays 0.
    EXPECT_EQ(closed["cycleId"], 0);
    EXPECT_GT(wrapper->LastTimeAdDisplayed(), 0.0);

    // A display failure also asks again at once; a show with nothing loaded still asks.
    wrapper->showInterstitial(InterstitialAdSource::Other);
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 2);
    sdk->Callbacks().OnInterstitialDisplayFailed.Invoke(
        kInterstitialUnit, ScriptedMediationSdk::Error(-24, "Ad not ready"), Ad(kInterstitialUnit));
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 2);
    EXPECT_FALSE(LastRecord("OnInterstitialFailedToShowEvent")["errorMessage"].is_null());
    EXPECT_EQ(LastRecord("OnInterstitialRequested")["cycleId"], 0);
    // Two requests were made since start-up but only one load callback was fired, and the count
    // follows the callbacks.
    EXPECT_EQ(wrapper->AdsLoaded(), 1);
}

TEST_F(QLAdvertisementManagerAdsTest, ShowCallReportsAreThrottled) {
    struct Case {
        const char* name;
        const char* throttle;  // remote value; null: default 5 s
        std::function<void()> between;
        int reportsOfTwoQueries;
    };
    // The default window is 5 s. A second query within it is reported only if the answer or the ad
    // unit has changed, and a throttle of zero or less turns the window off.
    const std::vector<Case> cases = {
        {"same answer within 5 s", nullptr, [this] { StepSeconds(1.0); }, 1},
        {"answer changed", nullptr, [this] { LoadInterstitial(); }, 2},
        {"unit changed", nullptr,
         [] {
             // Initialising again reads the remote id, so the second query is about another unit
             // although its answer is unchanged.
             RemoteConfig::GetInstance().SetValue("ql_custom_interstitial_ad_unit_id_android",
                                                  "other");
             QLAdvertisementManager::Instance()->InitInternal("", false);
         },
         2},
        {"throttle 0", "0", [this] { StepSeconds(1.0); }, 2},
        {"throttle -3", "-3", [] {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once and will run TearDown at the end. Tearing down
        // first keeps the two in pairs and gives each case a fresh wrapper without an earlier
        // query.
        TearDown();
        SetUp();
        if (c.throttle)
            RemoteConfig::GetInstance().SetValue(
                "mendora_interstitial_show_call_event_throttle_seconds", c.throttle);
        QLAdvertisementManager* wrapper = Running();
        // Asking for readiness is what sends the report, so the returned value is not needed here.
        wrapper->isInterstitialReady();
        c.between();
        wrapper->isInterstitialReady();
        EXPECT_EQ(ReportCount("AdEvent_OnInterstitialUserShowCall"), c.reportsOfTwoQueries);
    }
    TearDown();
    SetUp();
    // Three queries: the first is reported, the second is held back and counted, and the third
    // comes after 5.1 s and is reported with suppressedCalls 1.
    QLAdvertisementManager* wrapper = Running();
    wrapper->isInterstitialReady();
    wrapper->isInterstitialReady();
    StepSeconds(5.1);
    wrapper->isInterstitialReady();
    ASSERT_EQ(ReportCount("AdEvent_OnInterstitialUserShowCall"), 2);
    const nlohmann::json call = LastRecord("OnInterstitialUserShowCall");
    EXPECT_EQ(call["suppressedCalls"], 1);
    EXPECT_EQ(call["adUnitId"], kInterstitialUnit);
    EXPECT_EQ(call["isReadyToShow"], false);
    EXPECT_EQ(call["cycleId"], 0);
    // A show-call record is built without an ad, so it names the unit but has no ad format.
    EXPECT_TRUE(call["adFormat"].is_null());
}

// Each case sets how the ad ends and what must follow. The result comes from the reward callback
// and the close together: a close without a reward is Skipped, unless granting on dismiss is
// enabled, which makes it Finished.
TEST_F(QLAdvertisementManagerAdsTest, RewardedResultsFollowHowTheAdEnded) {
    struct Case {
        const char* name;
        bool grantOnDismiss;
        bool reward;
        bool displayFails;
        std::vector<QLRewardedAdResult> results;
        int rewardEvents;
        int skippedEvents;
        // Whether the close record must contain the member. It is written only when the dismissal
        // itself granted the reward, not when the SDK had reported one.
        bool grantedOnDismiss;
    };
    using R = QLRewardedAdResult;
    const std::vector<Case> cases = {
        {"reward, then close", false, true, false, {R::Finished}, 1, 0, false},
        {"closed without a reward", false, false, false, {R::Skipped}, 0, 1, false},
        {"granted on dismiss", true, false, false, {R::Finished}, 1, 0, true},
        {"display failed", false, false, true, {R::Failed}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Set after SetUp and before Running, so the wrapper starts with the value.
        if (c.grantOnDismiss)
            RemoteConfig::GetInstance().SetValue("mendora_rewarded_grant_on_dismiss_enabled",
                                                 "true");
        QLAdvertisementManager* wrapper = Running();
        engine::GameObject* button = engine::GameObject::Create("Button");
        std::vector<R> results;
        // The button owns this subscription, which ties the listener's life to that object.
        wrapper->rewardedAdResultCallback.Subscribe(button, [&](R r) { results.push_back(r); });
        int rewardEvents = 0;
        QLAdvertisementManager::OnQuilloAdsRewardedVideoReceivedRewardEvent.Subscribe(
            [&](const std::string&) { ++rewardEvents; });
        // The count is kept in the preferences, so the test compares the difference and does not
        // depend on what was stored before.
        const int watchedBefore =
            MetaDataUtils::GetFromPrefs<std::int32_t>(MetaDataKeys::RewardedCount, 0);
        LoadRewarded();
        ASSERT_TRUE(wrapper->isRewardedVideoAvailable());
        wrapper->showRewardedVideo(RewardedAdCategory::Other, RewardedAdSource::Other, "");
        ASSERT_EQ(sdk->Count("ShowRewardedAd"), 1);
        // Must be read before the callbacks: the refill made when the ad ends replaces the current
        // record with a new uuid.
        const std::string shownUuid = wrapper->RewardedPlacement().adUuid;
        auto& cb = sdk->Callbacks();
        if (c.displayFails) {
            cb.OnRewardedDisplayFailed.Invoke(
                kRewardedUnit, ScriptedMediationSdk::Error(-23, "failed"), Ad(kRewardedUnit));
        } else {
            cb.OnRewardedDisplayed.Invoke(kRewardedUnit, Ad(kRewardedUnit));
            // The reward arrives between display and close. The wrapper has to remember it,
            // because the result is decided at the close.
            if (c.reward)
                cb.OnRewardedReceivedReward.Invoke(kRewardedUnit, {"coins", 1}, Ad(kRewardedUnit));
            cb.OnRewardedHidden.Invoke(kRewardedUnit, Ad(kRewardedUnit));
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(rewardEvents, c.rewardEvents);
        // The stored count rises by one with each reward event, including a reward granted on
        // dismiss.
        EXPECT_EQ(MetaDataUtils::GetFromPrefs<std::int32_t>(MetaDataKeys::RewardedCount, 0) -
                      watchedBefore,
                  c.rewardEvents)
            << "the watched-ad milestone count";
        const auto skipped = Placements("ad_placement_rewarded_ad_skipped");
        ASSERT_EQ(static_cast<int>(skipped.size()), c.skippedEvents);
        if (!skipped.empty()) {
            EXPECT_EQ(skipped[0].uuid, shownUuid) << "the shown ad's record, not the refill's";
            EXPECT_EQ(skipped[0].source, "other");
        }
        // Holds for the failed display too: that case reaches the game as a Failed result, not as
        // this placement event.
        EXPECT_TRUE(Placements("ad_placement_rewarded_ad_show_failed").empty());
        EXPECT_EQ(sdk->Count("LoadRewardedAd"), 1) << "requested again at once";
        // A display that failed has no close, so there is no closed record to look at.
        if (!c.displayFails) {
            const nlohmann::json closed = LastRecord("OnRewardedVideoClosedEvent");
            EXPECT_EQ(closed.contains("grantedOnDismiss"), c.grantedOnDismiss);
            EXPECT_TRUE(closed.contains("displayDurationMs"));
        }
        // The refill has started a record of its own by now.
        EXPECT_NE(wrapper->RewardedPlacement().adUuid, shownUuid);
    }
}

TEST_F(QLAdvertisementManagerAdsTest, ARewardedShowWithNothingReadyRecordsTheTapOnly) {
    QLAdvertisementManager* wrapper = Running();
    std::vector<QLRewardedAdResult> results;
    engine::GameObject* button = engine::GameObject::Create("Button");
    wrapper->rewardedAdResultCallback.Subscribe(
        button, [&](QLRewardedAdResult r) { results.push_back(r); });
    // The tap is reported even though no ad can be shown. The listener gets no result, not even
    // after a second, so a caller must not wait for one here.
    wrapper->showRewardedVideo(RewardedAdCategory::Booster, RewardedAdSource::Shop, "speed");
    EXPECT_EQ(sdk->Count("ShowRewardedAd"), 0);
    EXPECT_EQ(ReportCount("ad_placement_rewarded_ad_tapped"), 1);
    StepSeconds(1.0);
    EXPECT_TRUE(results.empty());

    // A later ad closes with the request time of that tap; a destroyed owner hears nothing.
    LoadRewarded();
    wrapper->showRewardedVideo(RewardedAdCategory::Other, RewardedAdSource::Other, "");
    // The owner goes away while the ad is up, and one frame passes before the close arrives. The
    // result then reaches nobody, and the listener is gone from the list.
    engine::Destroy(button);
    engine->Step(1.0f / 60.0f);
    sdk->Callbacks().OnRewardedHidden.Invoke(kRewardedUnit, Ad(kRewardedUnit));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(wrapper->rewardedAdResultCallback.ListenerCount(), 0u);
}

TEST_F(QLAdvertisementManagerAdsTest, FailedLoadsWaitTheRemoteRetryPeriods) {
    struct Case {
        const char* name;
        std::optional<std::string> periods;
        std::vector<double> waits;
    };
    // After the last period the list starts again, so the fifth default wait is 2 s. A piece that
    // is not a number keeps its place as a wait of 0 s, and an empty or blank value falls back to
    // the default list.
    const std::vector<Case> cases = {
        {"default", std::nullopt, {2, 4, 8, 16, 2}},
        {"one period", "5", {5, 5, 5}},
        {"a piece that is not a number", "3,x,9", {3, 0, 9, 3}},
        {"empty value", "", {2, 4, 8, 16}},
        {"blank value", "  ", {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.periods) {
            // The parameter must be in the configuration before Running. The default case leaves
            // it out entirely, which is not the same as giving it an empty value.
            AdConfigParameter parameter;
            parameter.key = "retry_periods";
            parameter.value = *c.periods;
            core->openResponse.ad_config.parameters = {parameter};
        }
        Running();
        // One failure is made for each expected wait, so lists longer than their periods also test
        // the wrap-around.
        std::vector<double> waits =
            RetryWaits("LoadInterstitial", "interstitial", static_cast<int>(c.waits.size()));
        for (double& w : waits) w = std::round(w);  // a 0 s wait resumes next frame
        EXPECT_EQ(waits, c.waits);
    }
}

TEST_F(QLAdvertisementManagerAdsTest, ASuccessfulLoadStartsTheBackOffOverAndRoutinesShareOneIndex) {
    QLAdvertisementManager* wrapper = Running();
    EXPECT_EQ(RetryWaits("LoadRewardedAd", "rewarded", 2), (std::vector<double>{2, 4}));
    LoadRewarded();
    // After two failures the index stood at 2. The load sets it back to 0, so the next failure
    // waits 2 s again and not 8 s.
    EXPECT_EQ(wrapper->RewardedRequestTimerIndex(), 0);
    EXPECT_EQ(RetryWaits("LoadRewardedAd", "rewarded", 1), (std::vector<double>{2}));

    // Two failures at once: two routines, each advancing the one index.
    LoadRewarded();
    // The load above has put the index back to 0, and clearing the calls lets the count below
    // start from zero.
    sdk->ClearCalls();
    FailLoad("rewarded");
    FailLoad("rewarded");
    // Both requests arrive within 2.1 s, so the second failure also waited the first period of 2 s
    // and not the next one of 4 s.
    StepSeconds(2.1);
    EXPECT_EQ(sdk->Count("LoadRewardedAd"), 2);
    EXPECT_EQ(wrapper->RewardedRequestTimerIndex(), 2);
    // Two failures, then one, then two more make 5. A successful load resets the back-off but not
    // this count.
    EXPECT_EQ(wrapper->AdLoadFailures(), 5);
}

TEST_F(QLAdvertisementManagerAdsTest, ABackOffBeforeInitialisationEndsWithItsErrorLine) {
    QLAdvertisementManager* wrapper = StartWrapper(false);
    // The capture must exist before the failure is fired, or it could miss the line.
    engine::LogCapture log;
    sdk->Callbacks().OnInterstitialLoadFailed.Invoke("",
                                                     ScriptedMediationSdk::Error(204, "No Fill"));
    // One second is less than the first back-off period of 2 s, so the error line comes without
    // waiting that period out.
    StepSeconds(1.0);
    EXPECT_TRUE(log.Contains("QLAdvertisementManager has not been initialized!"));
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 0);
    // The wrapper survives the failed routine and is still the live instance.
    EXPECT_NE(QLAdvertisementManager::Live(), nullptr);
    (void)wrapper;
}

TEST_F(QLAdvertisementManagerAdsTest, TheBannerLoadsShowsAndRetries) {
    engine::Clock::Set(engine::DateTime::FromUnixSeconds(1'700'000'000));
    QLAdvertisementManager* wrapper = ReadyWrapper();
    // The argument is the auto-show choice: with false the banner is created and loaded but stays
    // hidden until something shows it.
    wrapper->loadBanner(false);
    // Checked on both sides of the 2 s limit: nothing at 1.9 s, and the banner is created by 2.1
    // s.
    StepSeconds(1.9);
    EXPECT_EQ(sdk->Count("CreateBanner"), 0) << "2 s after a fresh ready";
    StepSeconds(0.2);
    EXPECT_EQ(sdk->CallsNamed("CreateBanner"),
              std::vector<std::string>{std::string("CreateBanner ") + kBannerUnit});
    EXPECT_EQ(sdk->CallsNamed("SetBannerPlacement"),
              std::vector<std::string>{std::string("SetBannerPlacement ") + kBannerUnit +
                                       ",MY_BANNER_PLACEMENT"});
    // The flag is sent as the text "True" or "False" with a capital letter, so the comparison
    // depends on that spelling.
    EXPECT_EQ(sdk->CallsNamed("SetBannerExtraParameter"),
              std::vector<std::string>{std::string("SetBannerExtraParameter ") + kBannerUnit +
                                       ",adaptive_banner,False"});
    EXPECT_EQ(LastRecord("OnBannerRequested")["cycleId"], 1);
    sdk->Callbacks().OnBannerLoaded.Invoke(kBannerUnit, Ad(kBannerUnit, 0.001));
    EXPECT_EQ(sdk->Count("ShowBanner"), 0) << "loaded without showing";
    EXPECT_FALSE(LastRecord("OnAdLoadedEvent").contains("recentInterstitialEcpms"));

    // A failure's retry loads with auto-show on; by now no 2 s wait.
    engine::Clock::Advance(10.0);
    // Changing the setting makes no SDK call that is checked here; the new value goes out with the
    // next request, which is the retry.
    wrapper->SetAdaptiveBannerEnabled(true);
    FailLoad("banner");
    // 2.1 s covers the first back-off period alone. A further 2 s wait would push the second
    // request past this point.
    StepSeconds(2.1);
    EXPECT_EQ(sdk->Count("CreateBanner"), 2);
    EXPECT_EQ(sdk->CallsNamed("SetBannerExtraParameter").back(),
              std::string("SetBannerExtraParameter ") + kBannerUnit + ",adaptive_banner,True");
    sdk->Callbacks().OnBannerLoaded.Invoke(kBannerUnit, Ad(kBannerUnit, 0.001));
    // The retry turned auto-show on although the first load had it off, so a banner that failed
    // once appears as soon as it loads.
    EXPECT_EQ(sdk->Count("ShowBanner"), 1);
    EXPECT_TRUE(wrapper->IsBannerShown());
    EXPECT_EQ(wrapper->BannerRequestTimerIndex(), 0);
    // The height is 50 density-independent pixels, and one of them is a pixel at 160 dpi. At 320
    // dpi, for example, the result would be 100 pixels.
    EXPECT_NEAR(wrapper->GetBannerHeight(), 50.0f * engine::Screen::dpi() / 160.0f, 0.01);
}

TEST_F(QLAdvertisementManagerAdsTest, TheBannerColourIsAppliedAtTheNextRequest) {
    engine::Clock::Set(engine::DateTime::FromUnixSeconds(1'700'000'000));
    QLAdvertisementManager* wrapper = ReadyWrapper();
    // Moves the clock past the 2 s that follow a fresh ready, so the loads below need just one
    // frame.
    engine::Clock::Advance(5.0);
    StepSeconds(2.1);  // the start-up load set the colour "#ffffff"
    // Text that cannot be read as a colour is accepted here without an error, and the next request
    // then sets no colour.
    wrapper->SetBannerBackground("not a colour");
    wrapper->loadBanner(true);
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(sdk->Count("CreateBanner"), 1) << "more than 2 s after ready: no wait";
    EXPECT_EQ(sdk->Count("SetBannerBackgroundColor"), 0);
    wrapper->SetBannerBackground("#102030");
    EXPECT_EQ(sdk->Count("SetBannerBackgroundColor"), 0) << "waits for the next request";
    wrapper->loadBanner(true);
    engine->Step(1.0f / 60.0f);
    // The valid colour was held since SetBannerBackground and reached the SDK once, with this
    // request.
    EXPECT_EQ(sdk->Count("SetBannerBackgroundColor"), 1);
}

// Follows the record of one ad from request to close. A record gets its uuid when the ad is
// requested, the show adds the source, and the end of the ad sets the result before the refill
// replaces the record.
TEST_F(QLAdvertisementManagerAdsTest, PlacementEventsCarryTheirAdsUuid) {
    QLAdvertisementManager* wrapper = Running();
    const std::string first = wrapper->InterstitialPlacement().adUuid;
    // A ULID is 26 characters long in its text form.
    EXPECT_EQ(first.size(), 26u) << "a ULID";
    wrapper->showInterstitial(InterstitialAdSource::InLevel);
    auto called = Placements("ad_placement_interstitial_ad_show_called");
    ASSERT_EQ(called.size(), 1u);
    // -1 marks a record whose ad has not ended yet. The checks below find 0 after a close and 2
    // after a failure.
    EXPECT_EQ(called[0].result, -1) << "a fresh record";
    EXPECT_EQ(called[0].source, "in_level");
    EXPECT_EQ(called[0].uuid, first);
    sdk->Callbacks().OnInterstitialDisplayed.Invoke(kInterstitialUnit, Ad(kInterstitialUnit));
    // The close event is sent from the old record before the refill creates the next one. In the
    // other order it would carry the wrong uuid.
    sdk->Callbacks().OnInterstitialHidden.Invoke(kInterstitialUnit, Ad(kInterstitialUnit));
    auto closed = Placements("ad_placement_interstitial_ad_closed");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].uuid, first) << "the shown ad's record";
    // The source given at the show call is still there at the close, because it is kept in the
    // record.
    EXPECT_EQ(closed[0].source, "in_level");
    EXPECT_EQ(closed[0].result, 0);
    EXPECT_NE(wrapper->InterstitialPlacement().adUuid, first) << "the refill has its own";

    // This show uses the refill's record, so its source is "other" and nothing is left of
    // "in_level".
    wrapper->showInterstitial(InterstitialAdSource::Other);
    sdk->Callbacks().OnInterstitialDisplayFailed.Invoke(
        kInterstitialUnit, ScriptedMediationSdk::Error(-24, "Ad not ready"), Ad(kInterstitialUnit));
    auto failed = Placements("ad_placement_interstitial_ad_show_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].result, 2);
    EXPECT_EQ(failed[0].source, "other");

    const std::string rewardedBefore = wrapper->RewardedPlacement().adUuid;
    // A rewarded load that fails is reported under the show-failed event with result 2, and a new
    // record takes over at once.
    FailLoad("rewarded");
    auto rewardedFailed = Placements("ad_placement_rewarded_ad_show_failed");
    ASSERT_EQ(rewardedFailed.size(), 1u);
    EXPECT_EQ(rewardedFailed[0].result, 2);
    EXPECT_EQ(rewardedFailed[0].uuid, rewardedBefore);
    EXPECT_NE(wrapper->RewardedPlacement().adUuid, rewardedBefore);
}

// Stands in for the header bidding SDK: it notes the calls and answers each request before
// returning, with a bid or with an error as succeed says. No waiting is therefore needed between a
// bid request and the ad load that depends on it.
class ScriptedHeaderBidding : public engine::IHeaderBiddingSdk {
public:
    void Init(const std::string& appId) override { calls.push_back("Init " + appId); }
    // This call and the next are not noted, so calls holds just the start-up and the bid requests,
    // and the test can compare the whole list.
    void SetAdNetwork(const std::string&) override {}
    void SetCustomRichMediaPolicy(const std::vector<std::string>&) override {}
    void RequestVideo(const std::string& slot, int w, int h, OnSuccess ok,
                      OnFailure fail) override {
        calls.push_back("RequestVideo " + slot + " " + std::to_string(w) + "x" + std::to_string(h));
        if (succeed)
            ok("bid-42");
        else
            fail("timeout");
    }
    void RequestBanner(const std::string& slot, int w, int h, OnSuccess ok,
                       OnFailure fail) override {
        calls.push_back("RequestBanner " + slot + " " + std::to_string(w) + "x" +
                        std::to_string(h));
        if (succeed)
            ok("bid-7");
        else
            fail("timeout");
    }
    // Read at the time of each request, so set it before the wrapper makes its first ones.
    bool succeed = true;
    std::vector<std::string> calls;
};

TEST_F(QLAdvertisementManagerAdsTest, HeaderBiddingAnswersAreAttachedBeforeTheLoad) {
    for (bool succeed : {true, false}) {
        SCOPED_TRACE(succeed ? "success" : "failure");
        TearDown();
        SetUp();
        // The ids and the bidding SDK have to be in place before ReadyWrapper, since the wrapper
        // starts the SDK and makes its first requests from there on.
        QuilloAdIds ids = QuilloAdIds::Get();
        ids.PreBidAppIdAndroid = "app-1";
        ids.PreBidInterstitialVideoSlotIdAndroid = "slot-i";
        ids.PreBidRewardedVideoSlotIdAndroid = "slot-r";
        QuilloAdIds::Set(ids);
        // Shared ownership lets the test go on reading the calls after handing the object over.
        auto bidding = std::make_shared<ScriptedHeaderBidding>();
        bidding->succeed = succeed;
        engine::HeaderBiddingSdk::Set(bidding);
        ReadyWrapper();
        StepSeconds(2.1);
        // A failed bid is passed on as well, under another key with the error text, and the ad is
        // still loaded.
        const std::string value = succeed ? "prebid_response,bid-42" : "prebid_error,timeout";
        EXPECT_EQ(bidding->calls,
                  (std::vector<std::string>{"Init app-1", "RequestVideo slot-i 320x480",
                                            "RequestVideo slot-r 320x480"}));
        // Order matters: the answer must be set on the unit before its load is requested, or that
        // load could not use it.
        const std::vector<std::string> expected = {
            std::string("SetInterstitialLocalExtraParameter ") + kInterstitialUnit + "," + value,
            std::string("LoadInterstitial ") + kInterstitialUnit,
            std::string("SetRewardedAdLocalExtraParameter ") + kRewardedUnit + "," + value,
            std::string("LoadRewardedAd ") + kRewardedUnit};
        std::vector<std::string> loads;
        // Keeps the loads and the local extra parameters in their original order and drops other
        // start-up calls, so the lists can be compared directly.
        for (const auto& call : sdk->calls)
            if (call.find("Load") != std::string::npos ||
                call.find("LocalExtra") != std::string::npos)
                loads.push_back(call);
        EXPECT_EQ(loads, expected);
        // Only the first request of each format bids.
        sdk->Callbacks().OnInterstitialHidden.Invoke(kInterstitialUnit, Ad(kInterstitialUnit));
        // The close makes the wrapper request a refill, yet the count stays at 3: one Init and one
        // bid request for each of the two formats.
        EXPECT_EQ(bidding->calls.size(), 3u);
    }
}

}  // namespace
}  // namespace ads_test
