/*
 * Checks when an interstitial or a banner may be shown and what each query reports. The table
 * tests set the remote values, initialise the rules with the seconds already played, ask, and
 * compare the answer with the newest check report. The countdown behind the first-display locks is
 * tested by itself, once on a pool thread and once on frames. The later tests go through the
 * wrapper, which starts the rules and records the displays they read. Remote values and reports
 * are global state, so the table tests rebuild the fixture for each case.
 */
#include "ads/wrapper/AdDisplayRules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "WrapperFixture.h"
#include "platform/Clock.h"
#include "platform/Time.h"
#include "sdk/Utils.h"
#include "sdk/events/MonitoringUtils.h"

// Results read by name in failure messages.
inline void PrintTo(AdShowResult result, std::ostream* out) {
    *out << ToText(result);
}

namespace ads_test {
namespace {

// A countdown tick long enough that none comes while a case runs.
constexpr double kNoTick = 3600.0;

// The rules alone, on a bare SDK core whose first install is now.
class AdDisplayRulesTest : public WrapperTest {
protected:
    void SetUp() override {
        WrapperTest::SetUp();
        // Makes today day 0, which the ad-free cases expect to find in the report as
        // days_since_install. Whether the day counts as ad-free is passed in by each case and does
        // not follow from this time.
        core->firstInstallTime = Utils::Timestamp();
        TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
    }

    void SetRemote(const std::map<std::string, std::string>& values) {
        for (const auto& [key, value] : values) RemoteConfig::GetInstance().SetValue(key, value);
    }

    // The parameters of the last report of `type`, every value as text.
    static std::map<std::string, std::string> LastParameters(const std::string& type,
                                                             int* level = nullptr) {
        // Searches from the newest report back, as older ones of the same type may exist. Numbers
        // go through std::to_string, so integers read as "20" and doubles carry six decimals. With
        // no match the result is empty and level keeps the caller's value.
        const auto& reports = Tarvelon::Reports();
        for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
            if (it->type != type || !it->parameters) continue;
            if (level) *level = it->level;
            std::map<std::string, std::string> values;
            for (const auto& [k, v] : it->parameters->stringVals) values[k] = v;
            for (const auto& [k, v] : it->parameters->intVals) values[k] = std::to_string(v);
            for (const auto& [k, v] : it->parameters->doubleVals) values[k] = std::to_string(v);
            return values;
        }
        return {};
    }
};

TEST_F(AdDisplayRulesTest, TheInterstitialQueryAnswersAndReportsEachRule) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> remote;
        std::int64_t timeSpentSeconds;
        // Holds the times of the last interstitial and the last rewarded ad, then the level of the
        // last display and the seconds added to the interval. A time of 0 stands for no such ad
        // and is reported as -1.
        AdDisplayBookkeeping shown;
        AdRuleContext at;
        AdShowResult expected;
        std::map<std::string, std::string> parameters;  // beyond "result"
        std::optional<std::string> line;
    };
    // Level 20 after a display at 19 is a distance of 1, below the frequency of 2. A rewarded ad
    // at 100 s, asked about at 120 s, leaves 60 - 20 = 40 s of the interval. A first delay of 300
    // s with 100 s played leaves 200 s. The last switched-off case is also an ad-free day, which
    // fixes the order: the switch is checked first.
    const std::vector<Case> cases = {
        {"defaults at level 10",
         {},
         0,
         {},
         {false, 10, 100.0},
         AdShowResult::LevelNotReached,
         {{"display_logic", "level_based"},
          {"level", "10"},
          {"time_since_start", "100"},
          {"first_level_to_display", "15"}},
         std::nullopt},
        {"level 20 right after one at 19",
         {},
         0,
         {10.0, 0.0, 19, 0},
         {false, 20, 100.0},
         AdShowResult::LevelFrequency,
         {{"level_frequency", "2"}, {"levels_since_last_ad", "1"}},
         std::nullopt},
        {"a rewarded ad 20 s ago",
         {{"mendora_ads_interstitial_display_interval", "60"}},
         0,
         {0.0, 100.0, 0, 0},
         {false, 30, 120.0},
         AdShowResult::TimerCooldown,
         {{"time_since_last_ad", "-1"},
          {"time_since_last_rewarded", "20"},
          {"display_interval", "60"}},
         "TimerLock: Rewarded cooldown still in interval: 40"},
        {"an interstitial 30 s ago, 5 s added",
         {},
         0,
         {100.0, 0.0, 0, 5},
         {false, 30, 130.0},
         AdShowResult::TimerCooldown,
         {{"time_since_last_ad", "30"}, {"time_since_last_rewarded", "-1"}},
         "TimerLock: Still in interval: 35"},
        {"the rewarded ad does not reset the timer when switched off",
         {{"mendora_ads_rewarded_resets_interstitial_timer", "false"}},
         0,
         {0.0, 100.0, 0, 0},
         {false, 30, 120.0},
         AdShowResult::Allowed,
         {},
         std::nullopt},
        {"incremental logic before its first display time",
         {{"mendora_ads_display_logic", "incremental"}},
         0,
         {},
         {false, 30, 50.0},
         AdShowResult::TimerCooldown,
         {{"display_logic", "incremental"}},
         std::nullopt},
        {"all logic after its first display time runs the level rules",
         {{"mendora_ads_display_logic", "all"}},
         0,
         {},
         {false, 3, 95.0},
         AdShowResult::LevelNotReached,
         {{"display_logic", "all"}},
         std::nullopt},
        {"no level limits",
         {{"mendora_ads_interstitial_first_level_to_display", "-1"},
          {"mendora_ads_interstitial_level_frequency", "-1"}},
         0,
         {},
         {false, 1, 10.0},
         AdShowResult::Allowed,
         {},
         std::nullopt},
        {"an empty display logic",
         {{"mendora_ads_display_logic", ""}},
         0,
         {},
         {false, 1, 10.0},
         AdShowResult::Allowed,
         {{"display_logic", "unknown"}},
         std::nullopt},
        {"an ad-free day",
         {{"ad_free_days", "2"}},
         0,
         {},
         {true, 30, 10.0},
         AdShowResult::AdFreePeriod,
         {{"days_since_install", "0"}, {"ad_free_days", "2"}},
         std::nullopt},
        {"switched off",
         {{"mendora_interstitial_enabled", "false"}},
         0,
         {},
         {true, 30, 10.0},
         AdShowResult::InterstitialDisabled,
         {{"mendora_interstitial_enabled", "0"}},
         std::nullopt},
        {"the first delay not yet played",
         {{"mendora_ads_first_interstitial_delay", "300"}},
         100,
         {},
         {false, 30, 10.0},
         AdShowResult::FirstDelayLock,
         {{"first_delay_remaining", "200"}},
         std::nullopt},
        {"time spent above the first delay",
         {{"mendora_ads_first_interstitial_delay", "300"}},
         1500,
         {},
         {false, 30, 100.0},
         AdShowResult::Allowed,
         {},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh fixture. The first TearDown closes the one that GoogleTest set
        // up, and GoogleTest's own TearDown closes the last one, so the calls stay paired.
        TearDown();
        SetUp();
        SetRemote(c.remote);
        AdDisplayRules rules;
        rules.InitializeInterstitialRules(c.timeSpentSeconds, kNoTick);
        // Capturing starts after the rules are initialised, so a matching line comes from the
        // query itself.
        engine::LogCapture log;
        EXPECT_EQ(rules.ShouldShowInterstitial(c.shown, c.at), c.expected);
        int level = 0;
        std::map<std::string, std::string> parameters =
            LastParameters(AdDisplayRules::InterstitialCheckEvent, &level);
        EXPECT_EQ(parameters["result"], ToText(c.expected));
        EXPECT_EQ(level, c.at.level);
        // A key missing from the report reads as empty text here, so it fails the comparison
        // instead of being skipped.
        for (const auto& [key, value] : c.parameters) EXPECT_EQ(parameters[key], value) << key;
        if (c.line) {
            EXPECT_TRUE(log.Contains(*c.line)) << *c.line;
        }
    }
}

TEST_F(AdDisplayRulesTest, TheBannerQueryAnswersAndReportsEachRule) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> remote;
        std::int64_t timeSpentSeconds;
        bool adFreeDay;
        AdShowResult expected;
        std::map<std::string, std::string> parameters;
    };
    // With 200 s played, 1000 s of the delay remain, so the default banner delay is 1200 s and
    // 1500 s played are past it.
    const std::vector<Case> cases = {
        {"switched off by default",
         {},
         0,
         false,
         AdShowResult::BannerDisabled,
         {{"mendora_banner_enabled", "0"}}},
        {"an ad-free day",
         {{"mendora_banner_enabled", "true"}},
         0,
         true,
         AdShowResult::AdFreePeriod,
         {{"days_since_install", "0"}, {"ad_free_days", "1"}}},
        {"the first banner delay",
         {{"mendora_banner_enabled", "true"}},
         200,
         false,
         AdShowResult::BannerDelayLock,
         {{"banner_delay_remaining", "1000"}}},
        {"time spent above the delay",
         {{"mendora_banner_enabled", "true"}},
         1500,
         false,
         AdShowResult::Allowed,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetRemote(c.remote);
        AdDisplayRules rules;
        rules.InitializeBannerRules(c.timeSpentSeconds, kNoTick);
        EXPECT_EQ(rules.ShouldShowBanner({c.adFreeDay, 30, 10.0}), c.expected);
        int level = 0;
        std::map<std::string, std::string> parameters =
            LastParameters(AdDisplayRules::BannerCheckEvent, &level);
        EXPECT_EQ(parameters["result"], ToText(c.expected));
        EXPECT_EQ(level, -1);
        // The one extra is "result", so this also fails when a report carries a parameter that the
        // case does not list.
        EXPECT_EQ(parameters.size(), c.parameters.size() + 1);
        for (const auto& [key, value] : c.parameters) EXPECT_EQ(parameters[key], value) << key;
    }
}

TEST_F(AdDisplayRulesTest, ACountdownTicksOnAPoolThreadAndUnlocks) {
    std::mutex mutex;
    std::condition_variable unlocked;
    std::optional<std::thread::id> unlockedOn;
    // Declared after the objects its callback captures by reference, so it is destroyed before
    // them.
    RuleCountdown countdown;
    countdown.Start(3, 0.001, [&] {
        std::lock_guard lock(mutex);
        unlockedOn = std::this_thread::get_id();
        unlocked.notify_all();
    });
    EXPECT_TRUE(countdown.IsLocked());
    std::unique_lock lock(mutex);
    // The predicate covers an unlock that came before the wait began, whose notification would
    // otherwise be missed. The time limit turns a countdown that never unlocks into a failure
    // instead of a hang, and the assertion keeps an empty unlockedOn from being dereferenced.
    ASSERT_TRUE(
        unlocked.wait_for(lock, std::chrono::seconds(10), [&] { return unlockedOn.has_value(); }));
    EXPECT_NE(*unlockedOn, std::this_thread::get_id());
    EXPECT_FALSE(countdown.IsLocked());
    EXPECT_EQ(countdown.Remaining(), 0);

    RuleCountdown nothingLeft;
    nothingLeft.Start(-5);
    EXPECT_FALSE(nothingLeft.IsLocked());
}

// On the headless device the countdown counts the frames' seconds, so a
// slow host cannot stretch a first-display lock nor a fast one shorten it.
TEST_F(AdDisplayRulesTest, FollowingFramesACountdownUnlocksAfterItsSecondsOfFrames) {
    engine::Clock::FollowFrames();
    {
        // The inner scope ends the countdown while the clock still follows the frames, before the
        // system clock is put back.
        RuleCountdown countdown;
        countdown.Start(3);
        // At 60 frames a second, 59 frames change nothing and the 60th takes the count from 3 to
        // 2. After 180 frames the count is 0 but the lock still holds; it opens one tick later, at
        // frame 240. A Remaining of 0 therefore does not mean unlocked.
        const struct {
            int frames;
            std::int32_t remaining;
            bool locked;
        } steps[] = {{59, 3, true}, {1, 2, true}, {120, 0, true}, {59, 0, true}, {1, 0, false}};
        int frames = 0;
        for (const auto& step : steps) {
            engine->StepFrames(step.frames);
            frames += step.frames;
            EXPECT_EQ(countdown.Remaining(), step.remaining) << frames << " frames";
            EXPECT_EQ(countdown.IsLocked(), step.locked) << frames << " frames";
        }
    }
    // The checks above are EXPECT and not ASSERT, so this is reached after a failed step too and
    // later tests do not inherit the frame clock.
    engine::Clock::UseSystem();
}

// The wrapper sets its rules up as its first loads begin and keeps the
// display bookkeeping they read.
TEST_F(AdDisplayRulesTest, TheWrapperStartsItsRulesAndFeedsThemItsDisplays) {
    SetRemote({{"mendora_ads_interstitial_display_interval", "0"},
               {"mendora_ads_first_interstitial_delay", "600"},
               {"mendora_banner_enabled", "true"}});
    // This is in milliseconds while the rules count seconds. The 100 s played leave 600 - 100 =
    // 500 s for interstitials and 1200 - 100 = 1100 s for banners.
    core->timeSpend = 100'000;
    core->firstInstallTime = 0;  // long past the ad-free days
    // Set before the rules start, so both countdowns still show their starting values when they
    // are read below.
    QLAdvertisementManager::RuleTickSeconds = kNoTick;
    engine::LogCapture log;
    QLAdvertisementManager* wrapper = StartWrapper();
    // Creating the wrapper is not enough; the rules come up when the SDK reports ready. The first
    // load follows later, so the locks already hold by then.
    EXPECT_FALSE(wrapper->DisplayRules().RulesInitialized());
    sdk->FireReady();
    EXPECT_TRUE(log.Contains("Initializing Interstitial Rules"));
    EXPECT_TRUE(log.Contains("Initializing Banner Rules"));
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 0) << "a second before the first request";
    EXPECT_TRUE(wrapper->DisplayRules().InterstitialCountdown().IsLocked());
    EXPECT_EQ(wrapper->DisplayRules().InterstitialCountdown().Remaining(), 500);
    EXPECT_EQ(wrapper->ShouldShowInterstitial(), AdShowResult::FirstDelayLock);
    EXPECT_EQ(wrapper->DisplayRules().BannerCountdown().Remaining(), 1100);
    EXPECT_EQ(wrapper->ShouldShowBanner(), AdShowResult::BannerDelayLock);

    // Without a first delay, the level rules read what the wrapper recorded.
    TearDown();
    SetUp();
    // An interval of 0 takes the timer rule out, which leaves the level frequency to decide below.
    SetRemote({{"mendora_ads_interstitial_display_interval", "0"}});
    core->firstInstallTime = 0;
    wrapper = ReadyWrapper();
    auto& callbacks = sdk->Callbacks();
    const auto ad = test::ScriptedMediationSdk::Ad(kInterstitialUnit, 0.01);
    // The level is set before the display because the wrapper records the one current at that
    // moment. With a frequency of 2, level 20 is 1 past the display at 19 and refused, while level
    // 21 is 2 past it and allowed. The rewarded close at 21 then starts the distance again from
    // there.
    MonitoringUtils::GetInstance().SetCurrentLevel(19, "19");
    callbacks.OnInterstitialDisplayed.Invoke(kInterstitialUnit, ad);
    MonitoringUtils::GetInstance().SetCurrentLevel(20, "20");
    EXPECT_EQ(wrapper->ShouldShowInterstitial(), AdShowResult::LevelFrequency);
    MonitoringUtils::GetInstance().SetCurrentLevel(21, "21");
    EXPECT_EQ(wrapper->ShouldShowInterstitial(), AdShowResult::Allowed);
    callbacks.OnRewardedHidden.Invoke(kRewardedUnit,
                                      test::ScriptedMediationSdk::Ad(kRewardedUnit, 0.02));
    EXPECT_EQ(wrapper->ShouldShowInterstitial(), AdShowResult::LevelFrequency)
        << "a rewarded close counts as a display for the level frequency";
    EXPECT_EQ(wrapper->ShouldShowBanner(), AdShowResult::BannerDisabled);
}

TEST_F(AdDisplayRulesTest, RateUsStaysSilent) {
    QLAdvertisementManager* wrapper = ReadyWrapper();
    // Keeps reports from the wrapper's start out of the counts, so the zeros below speak for the
    // completed level and the direct call alone.
    Tarvelon::ClearReports();
    engine::LogCapture log;
    Tarvelon::OnLevelCompleted.Invoke();
    wrapper->ShowRateUs();
    EXPECT_TRUE(log.Contains("Rate Us disabled via remote config"));
    EXPECT_EQ(ReportCount("RateUsEvent_ShowCalled"), 0);
    EXPECT_EQ(ReportCount("RateUsEvent_NotShowCalled"), 0);
}

}  // namespace
}  // namespace ads_test
