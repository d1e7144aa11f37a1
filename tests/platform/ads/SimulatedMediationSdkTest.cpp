/*
 * Runs the simulated ad SDK inside an engine that is stepped by hand and checks which callbacks
 * come, in what order and after how much game time. A Trace subscribes to the SDK and turns
 * callbacks into text lines that start with the frame number, so whole runs can be compared. Tests
 * issue a load, show or banner call, advance time through Seconds and then read the lines. Where
 * an outcome must be certain, rates are set to 0 or 1 and a range's minimum equals its maximum,
 * which leaves the seeded random choice no room.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ads/SimulatedMediationSdk.h"

namespace {

using engine::AdNetworkSimulatorSettings;
using engine::SimulatedMediationSdk;

// Logs what the engine tells ordinary game components while an ad covers the game, in the order it
// is told.
class FocusProbe : public engine::Component {
public:
    std::vector<bool> focus;
    std::vector<bool> pause;
    void OnApplicationFocus(bool focused) override { focus.push_back(focused); }
    void OnApplicationPause(bool paused) override { pause.push_back(paused); }
};

// Every callback as "frame name unit [revenue]".
struct Trace {
    std::vector<std::string> lines;
    // Thread of the latest revenue callback. Default-constructed it matches no running thread, so
    // a test must first see a paid line before comparing it.
    std::thread::id paidOn;

    // Handlers keep a pointer to this trace, so it has to stay in place while the SDK can still
    // call back.
    void Listen(SimulatedMediationSdk& sdk) {
        auto& c = sdk.Callbacks();
        // Makes a handler for callbacks that carry ad info. The name is held as a bare pointer, so
        // pass string literals. A line reads frame, name, unit, revenue, network, and revenue is
        // printed with the stream's default precision: 0.008 stays "0.008".
        auto add = [this](const char* name) {
            return [this, name](const std::string& unit, const engine::MediationAdInfo& info) {
                std::ostringstream line;
                line << engine::Time::frameCount << " " << name << " " << unit << " "
                     << info.revenue << " " << info.networkName;
                lines.push_back(line.str());
            };
        };
        // The load-failure counterpart: the error message takes the place of revenue and network.
        auto failed = [this](const char* name) {
            return [this, name](const std::string& unit, const engine::MediationErrorInfo& e) {
                lines.push_back(std::to_string(engine::Time::frameCount) + " " + name + " " + unit +
                                " " + e.message);
            };
        };
        c.OnSdkInitialized.Subscribe(
            [this] { lines.push_back(std::to_string(engine::Time::frameCount) + " ready"); });
        c.OnInterstitialLoaded.Subscribe(add("i-loaded"));
        c.OnInterstitialLoadFailed.Subscribe(failed("i-failed"));
        c.OnInterstitialDisplayed.Subscribe(add("i-displayed"));
        c.OnInterstitialClicked.Subscribe(add("i-clicked"));
        c.OnInterstitialHidden.Subscribe(add("i-hidden"));
        // Display failures pass both an error and the ad info, so they fit neither helper above
        // and get handlers of their own.
        c.OnInterstitialDisplayFailed.Subscribe([this](const std::string& unit,
                                                       const engine::MediationErrorInfo& e,
                                                       const engine::MediationAdInfo&) {
            lines.push_back(std::to_string(engine::Time::frameCount) + " i-display-failed " + unit +
                            " " + e.message);
        });
        c.OnRewardedDisplayFailed.Subscribe([this](const std::string& unit,
                                                   const engine::MediationErrorInfo& e,
                                                   const engine::MediationAdInfo&) {
            lines.push_back(std::to_string(engine::Time::frameCount) + " r-display-failed " + unit +
                            " " + e.message);
        });
        c.OnRewardedLoaded.Subscribe(add("r-loaded"));
        c.OnRewardedLoadFailed.Subscribe(failed("r-failed"));
        c.OnRewardedDisplayed.Subscribe(add("r-displayed"));
        c.OnRewardedHidden.Subscribe(add("r-hidden"));
        c.OnRewardedReceivedReward.Subscribe([this](const std::string& unit,
                                                    const engine::MediationReward&,
                                                    const engine::MediationAdInfo&) {
            // The reward's content is left out of the line; tests care about when it comes and
            // whether it comes at all.
            lines.push_back(std::to_string(engine::Time::frameCount) + " r-reward " + unit);
        });
        c.OnBannerLoaded.Subscribe(add("b-loaded"));
        c.OnBannerLoadFailed.Subscribe(failed("b-failed"));
        // Differs from the ad-info helper in noting the calling thread. Revenue callbacks come
        // from another thread than the one stepping the engine, which one test checks.
        auto paid = [this](const char* name) {
            return [this, name](const std::string& unit, const engine::MediationAdInfo& info) {
                paidOn = std::this_thread::get_id();
                std::ostringstream line;
                line << engine::Time::frameCount << " " << name << " " << unit << " "
                     << info.revenue;
                lines.push_back(line.str());
            };
        };
        c.OnInterstitialRevenuePaid.Subscribe(paid("i-paid"));
        c.OnRewardedRevenuePaid.Subscribe(paid("r-paid"));
        c.OnBannerRevenuePaid.Subscribe(paid("b-paid"));
    }
    // Matches any part of a line, so callers can leave out the frame number, as in "r-loaded rew",
    // or look for a bare revenue figure.
    bool Has(const std::string& fragment) const {
        for (const auto& line : lines)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
};

class SimulatedMediationSdkTest : public ::testing::Test {
protected:
    // A new engine per test, made before the SDK in the test body and released after that SDK is
    // destroyed.
    void SetUp() override { engine.emplace(); }
    void TearDown() override { engine.reset(); }

    void Seconds(double seconds) { engine->StepSeconds(static_cast<float>(seconds)); }

    // A game that keeps both formats loaded and shows each as soon as it is ready.
    static std::vector<std::string> PlayTwoMinutes(std::uint64_t seed) {
        // Declared ahead of the SDK, so it is destroyed after it. The caller must have released
        // the fixture's engine first, as this run brings its own.
        engine::Engine run;
        SimulatedMediationSdk sdk({}, seed);
        Trace trace;
        trace.Listen(sdk);
        auto& c = sdk.Callbacks();
        // Loading starts from the ready callback, so the random start-up time shifts everything
        // after it and becomes part of what is compared.
        c.OnSdkInitialized.Subscribe([&] {
            sdk.LoadInterstitial("inter");
            sdk.LoadRewardedAd("rew");
            sdk.CreateBanner("ban", engine::BannerPosition::BottomCenter);
        });
        // With the two handlers below this forms a loop: loaded leads to show, hidden leads to the
        // next load, and so on until the time is up.
        c.OnInterstitialLoaded.Subscribe([&](const std::string& u, const engine::MediationAdInfo&) {
            sdk.ShowInterstitial(u, "", "");
        });
        c.OnInterstitialHidden.Subscribe(
            [&](const std::string& u, const engine::MediationAdInfo&) { sdk.LoadInterstitial(u); });
        // Asking again inside the failure handler does not recurse, because a load answers in a
        // later frame and not within the call.
        c.OnInterstitialLoadFailed.Subscribe(
            [&](const std::string& u, const engine::MediationErrorInfo&) {
                sdk.LoadInterstitial(u);
            });
        c.OnRewardedLoaded.Subscribe([&](const std::string& u, const engine::MediationAdInfo&) {
            sdk.ShowRewardedAd(u, "", "");
        });
        c.OnRewardedHidden.Subscribe(
            [&](const std::string& u, const engine::MediationAdInfo&) { sdk.LoadRewardedAd(u); });
        sdk.InitializeSdk();
        run.StepSeconds(120.0f);
        return trace.lines;
    }

    std::optional<engine::Engine> engine;
};

TEST_F(SimulatedMediationSdkTest, TheSameSeedGivesTheSameCallbacksInTheSameFrames) {
    // The helper creates an engine for each run, so the fixture's is released to have one at a
    // time. TearDown's reset on the empty optional does nothing.
    engine.reset();
    const auto first = PlayTwoMinutes(11);
    const auto again = PlayTwoMinutes(11);
    const auto other = PlayTwoMinutes(12);
    // Guards the comparison below: two empty or nearly empty traces would be equal without proving
    // anything.
    ASSERT_GT(first.size(), 20u);
    EXPECT_EQ(first, again);
    // Without this check an SDK that ignored its seed would pass as well.
    EXPECT_NE(first, other);
}

TEST_F(SimulatedMediationSdkTest, LoadsAnswerAfterTheirLatencyWithTheFillRate) {
    struct Case {
        const char* name;
        double fillRate;
        const char* expected;
    };
    for (const Case& c :
         {Case{"always filled", 1.0, "i-loaded"}, Case{"never filled", 0.0, "i-failed"}}) {
        SCOPED_TRACE(c.name);
        AdNetworkSimulatorSettings settings;
        settings.interstitial.fillRate = c.fillRate;
        // Latency falls between 1 and 2 seconds. The steps below stop at 0.95, before the earliest
        // answer, and then at 2.05, after the latest, so the result does not depend on the seed's
        // pick.
        settings.interstitial.loadSecondsMin = 1.0;
        settings.interstitial.loadSecondsMax = 2.0;
        settings.interstitial.ecpmMin = settings.interstitial.ecpmMax = 8.0;
        SimulatedMediationSdk sdk(settings, 3);
        Trace trace;
        trace.Listen(sdk);
        sdk.LoadInterstitial("inter");
        sdk.LoadInterstitial("inter");  // one load at a time
        EXPECT_TRUE(trace.lines.empty()) << "never inside the call";
        Seconds(0.95);
        EXPECT_TRUE(trace.lines.empty());
        Seconds(1.1);
        // One line for two requests: the second load was absorbed by the one in progress, although
        // the request counter at the end includes both.
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_TRUE(trace.Has(c.expected));
        EXPECT_EQ(sdk.IsInterstitialReady("inter"), c.fillRate > 0);
        if (c.fillRate > 0) {
            // The price is pinned to 8, so one impression is worth 8 / 1000 = 0.008.
            EXPECT_TRUE(trace.Has("0.008")) << "revenue is eCPM / 1000";
        }
        EXPECT_EQ(sdk.LoadRequests(), 2);
    }
}

TEST_F(SimulatedMediationSdkTest, AUnitFillsOnlyAboveThePriceFloorItWasGiven) {
    AdNetworkSimulatorSettings settings;
    settings.rewarded.fillRate = 1.0;
    settings.rewarded.loadSecondsMin = settings.rewarded.loadSecondsMax = 1.0;
    // The single price this ad can have, which makes the floor comparison below exact.
    settings.rewarded.ecpmMin = settings.rewarded.ecpmMax = 8.0;
    SimulatedMediationSdk sdk(settings, 3);
    Trace trace;
    trace.Listen(sdk);
    sdk.SetExtraParameter("disable_b2b_ad_unit_ids", "a,b,c");
    sdk.SetRewardedAdExtraParameter("rew", "disable_auto_retries", "true");
    // This key is the default price-floor parameter, as the last check of the test confirms. The
    // value lies 0.01 above the price, so the load must fail.
    sdk.SetRewardedAdExtraParameter("rew", "jC7Fp", "8.01");
    EXPECT_EQ(sdk.ExtraParameter("disable_b2b_ad_unit_ids"), "a,b,c");
    EXPECT_EQ(sdk.UnitExtraParameter(true, "rew", "disable_auto_retries"), "true");
    // The first argument selects the format: the same unit id and key hold a value for rewarded
    // ads and none for interstitials.
    EXPECT_EQ(sdk.UnitExtraParameter(false, "rew", "jC7Fp"), std::nullopt) << "per format";
    sdk.LoadRewardedAd("rew");
    Seconds(1.1);
    EXPECT_TRUE(trace.Has("r-failed rew No Fill")) << "8.00 pays less than the floor";
    // Equal to the price, and the load succeeds: the floor is inclusive, so only a price below it
    // is turned away.
    sdk.SetRewardedAdExtraParameter("rew", "jC7Fp", "8.00");
    sdk.LoadRewardedAd("rew");
    Seconds(1.1);
    EXPECT_TRUE(trace.Has("r-loaded rew"));
    EXPECT_TRUE(sdk.IsRewardedAdReady("rew"));

    // The settings may name another parameter as the floor.
    std::string error;
    auto named = AdNetworkSimulatorSettings::Parse(R"({"priceFloorParameter": "floor"})", error);
    ASSERT_TRUE(named) << error;
    EXPECT_EQ(named->priceFloorParameter, "floor");
    EXPECT_EQ(AdNetworkSimulatorSettings{}.priceFloorParameter, "jC7Fp");
}

TEST_F(SimulatedMediationSdkTest, AShownAdPaysOnAWorkerThreadAndHoldsTheEnginesFocus) {
    AdNetworkSimulatorSettings settings;
    // Every random choice that matters here is pinned: it fills, loads in 1 second, shows for 10,
    // is not closed early, does not fail to display and is not clicked.
    settings.rewarded.fillRate = 1.0;
    settings.rewarded.loadSecondsMin = settings.rewarded.loadSecondsMax = 1.0;
    settings.rewarded.showSecondsMin = settings.rewarded.showSecondsMax = 10.0;
    settings.closeEarlyRate = 0.0;
    settings.displayFailRate = 0.0;
    settings.clickRate = 0.0;
    SimulatedMediationSdk sdk(settings, 5);
    Trace trace;
    trace.Listen(sdk);
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<FocusProbe>();

    // Showing without a loaded ad is no error in the call itself; the refusal comes through the
    // display-failed callback.
    sdk.ShowRewardedAd("rew", "", "");
    Seconds(0.1);
    EXPECT_TRUE(trace.Has("r-display-failed rew Ad not ready")) << "nothing loaded";
    sdk.LoadRewardedAd("rew");
    Seconds(1.1);
    ASSERT_TRUE(sdk.IsRewardedAdReady("rew"));
    // Cleared so that indexes 0 and 1 below belong to the show and not to the load before it.
    trace.lines.clear();
    sdk.ShowRewardedAd("rew", "", "");
    // The ad is used up by the show call itself, before any frame has run.
    EXPECT_FALSE(sdk.IsRewardedAdReady("rew"));
    Seconds(0.1);
    ASSERT_GE(trace.lines.size(), 2u);
    EXPECT_NE(trace.lines[0].find("r-displayed"), std::string::npos);
    EXPECT_NE(trace.lines[1].find("r-paid"), std::string::npos);
    EXPECT_NE(trace.paidOn, std::this_thread::get_id());
    EXPECT_FALSE(engine->HasFocus()) << "the ad has the focus";
    // Now 9.1 seconds into a 10-second ad and still no reward. The next steps reach 9.7, where it
    // has been given while the ad is still up, and 10.2, where the ad is gone.
    Seconds(9.0);
    EXPECT_FALSE(trace.Has("r-reward"));
    Seconds(0.6);
    EXPECT_TRUE(trace.Has("r-reward")) << "near the end";
    EXPECT_FALSE(trace.Has("r-hidden"));
    Seconds(0.5);
    EXPECT_TRUE(trace.Has("r-hidden"));
    EXPECT_TRUE(engine->HasFocus());
    // One loss and one return for both signals. The probe was there from before the refused show,
    // so that attempt touched neither focus nor pause.
    EXPECT_EQ(probe->focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(probe->pause, (std::vector<bool>{true, false}));
}

TEST_F(SimulatedMediationSdkTest, AnAdClosedEarlyGivesNoReward) {
    AdNetworkSimulatorSettings settings;
    settings.rewarded.fillRate = 1.0;
    settings.closeEarlyRate = 1.0;
    settings.displayFailRate = 0.0;
    settings.pauseGameWhileShown = false;
    SimulatedMediationSdk sdk(settings, 8);
    Trace trace;
    trace.Listen(sdk);
    sdk.LoadRewardedAd("rew");
    // Load and show times keep their defaults here, so these steps are simply generous. Were the
    // load still pending, the show would be refused and the hidden check below would fail.
    Seconds(5.0);
    sdk.ShowRewardedAd("rew", "", "");
    Seconds(40.0);
    // Proves the ad really was shown and closed; without it the missing reward would say nothing.
    EXPECT_TRUE(trace.Has("r-hidden"));
    EXPECT_FALSE(trace.Has("r-reward"));
    EXPECT_TRUE(engine->HasFocus());
}

TEST_F(SimulatedMediationSdkTest, ABannerLoadsRefreshesWithPaymentsAndIsReplacedWhenCreatedAgain) {
    AdNetworkSimulatorSettings settings;
    settings.banner.fillRate = 1.0;
    settings.banner.loadSecondsMin = settings.banner.loadSecondsMax = 1.0;
    settings.bannerRefreshSeconds = 10.0;
    SimulatedMediationSdk sdk(settings, 9);
    Trace trace;
    trace.Listen(sdk);
    sdk.CreateBanner("ban", engine::BannerPosition::BottomCenter);
    // Asked for before the load has finished. The request is remembered, and the banner appears
    // once its content arrives.
    sdk.ShowBanner("ban");
    EXPECT_FALSE(sdk.IsBannerShowing()) << "not loaded yet";
    Seconds(1.1);
    EXPECT_TRUE(sdk.IsBannerShowing());
    // Makes 12.1 seconds in all. The first load is done at 1, the refresh starts about 10 later
    // and may take 1 more, and a second refresh could not come before 20.
    Seconds(11.0);
    int loads = 0, payments = 0;
    for (const auto& line : trace.lines) {
        // The comparison adds 1 for a matching line and 0 otherwise.
        loads += line.find("b-loaded") != std::string::npos;
        payments += line.find("b-paid") != std::string::npos;
    }
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(payments, 2);
    // Same unit id, so this replaces the running banner together with its refresh timer.
    sdk.CreateBanner("ban", engine::BannerPosition::BottomCenter);
    EXPECT_FALSE(sdk.IsBannerShowing()) << "the new banner starts hidden";
    trace.lines.clear();
    // ShowBanner is not called this time: a hidden banner still loads and pays.
    Seconds(1.1);
    EXPECT_EQ(trace.lines.size(), 2u) << "one load and its payment; the old refresh is gone";
    sdk.DestroyBanner("ban");
    trace.lines.clear();
    // Three refresh periods long, so a timer that survived the destroy would leave a line.
    Seconds(30.0);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(SimulatedMediationSdkTest, SettingsKeepDefaultsForMissingMembersAndRefuseDamagedText) {
    std::string error;
    // Mixes values that can be repaired with ones to pass over: a rate above 1, a range the wrong
    // way round, an empty network list and an unknown member.
    auto parsed = AdNetworkSimulatorSettings::Parse(
        R"({"readySeconds": 3, "interstitial": {"fillRate": 1.7, "ecpmMin": 9, "ecpmMax": 4},
            "networks": [], "unknown": true})",
        error);
    ASSERT_TRUE(parsed) << error;
    const AdNetworkSimulatorSettings defaults;
    EXPECT_EQ(parsed->readySeconds, 3.0);
    EXPECT_EQ(parsed->interstitial.fillRate, 1.0) << "clamped";
    EXPECT_EQ(parsed->interstitial.ecpmMin, 4.0) << "put in order";
    EXPECT_EQ(parsed->interstitial.ecpmMax, 9.0);
    // Defaults apply member by member: the interstitial object is present, yet the latency it does
    // not mention keeps its default.
    EXPECT_EQ(parsed->interstitial.loadSecondsMax, defaults.interstitial.loadSecondsMax);
    EXPECT_EQ(parsed->rewarded.fillRate, defaults.rewarded.fillRate);
    // An empty list counts as not given, so the default networks stay.
    EXPECT_EQ(parsed->networks, defaults.networks);
    EXPECT_TRUE(parsed->pauseGameWhileShown);
    // Unlike out-of-range numbers, a wrong shape is refused outright: cut-off text, a top level
    // that is not an object, a number in place of an object and a string in place of a number.
    for (const char* bad : {"{", "[1]", R"({"interstitial": 3})", R"({"clickRate": "often"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(AdNetworkSimulatorSettings::Parse(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
