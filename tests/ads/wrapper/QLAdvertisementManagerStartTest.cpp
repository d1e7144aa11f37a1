/*
 * Checks how the wrapper starts: the timing of mediation start and ad requests, the wait for an
 * attribution id, consent and analytics set-up, remote unit ids, and work queued for the main
 * thread. Scripted adapters hold back their callbacks so a test decides when an answer arrives,
 * and engine frames move time forward. Adapters and settings go into the core before StartWrapper,
 * since start-up acts on them. Table-driven tests that need a new wrapper for each case call
 * TearDown and then SetUp inside the loop. Results are read from the SDK's call list, the sent
 * reports, crash keys and captured log lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../../sdk/AdapterDoubles.h"
#include "WrapperFixture.h"
#include "ads/AdManager.h"
#include "ads/wrapper/MediationVersionReporter.h"
#include "ads/wrapper/TarvelonAdsManager.h"
#include "platform/Time.h"
#include "sdk/CrashContext.h"

namespace ads_test {
namespace {

using QLAdvertisementManagerTest = WrapperTest;

// Answers the id request in one of two ways. With answerAtOnce set, the callback runs inside
// GetAdid; otherwise it is parked in pending, where the test may call it later or leave it
// unanswered to force the time-out.
class ScriptedAttribution : public sdktest::NullAttribution {
public:
    std::string AdapterName() const override { return "ScriptedAttribution"; }
    void GetAdid(std::function<void(const std::string&)> callback) override {
        ++asked;
        if (answerAtOnce) {
            // The core gets the id before the callback runs, so code reached from the callback can
            // already read it. With no core the store is skipped, but the callback still gets its
            // answer.
            if (TarvelonCore* core = TarvelonCore::Instance())
                core->SetAttributionId(*answerAtOnce);
            callback(*answerAtOnce);
        } else {
            pending = std::move(callback);
        }
    }
    std::optional<std::string> answerAtOnce;
    // Empty until GetAdid has been called without an immediate answer, so it must be tested before
    // use; calling an empty std::function throws.
    std::function<void(const std::string&)> pending;
    int asked = 0;
};

// Writes calls and their arguments into one list, so a test can check order as well as content.
// The methods with empty bodies leave no trace in that list.
class RecordingCrashAnalytics : public ICrashAnalyticsTarvelonAdapter {
public:
    std::string AdapterName() const override { return "RecordingCrashAnalytics"; }
    bool IsAvailable() const override { return available; }
    void SetCustomKey(const std::string& key, const std::string& value) override {
        calls.push_back("SetCustomKey " + key + "=" + value);
    }
    void LogMessage(const std::string&) override {}
    void LogException(const std::exception&) override {}
    void SetCrashReportUserId(const std::string& id) override {
        calls.push_back("SetCrashReportUserId " + id);
    }
    void LogEvent(const std::string&, const std::optional<AdapterParameters>&) override {}
    void SetConsentForCcpa(bool) override {}
    void InitializeCrashAnalytics(std::function<void()> onInitialized) override {
        calls.push_back("InitializeCrashAnalytics");
        // The callback is kept and not run, which lets a test look at the state between the start
        // of initialization and its end.
        initialized = std::move(onInitialized);
    }
    void SetAnalyticsCollectionEnabled(bool on) override {
        calls.push_back(std::string("SetAnalyticsCollectionEnabled ") + (on ? "true" : "false"));
    }
    void GetAnalyticsInstanceId(
        std::function<void(const std::optional<std::string>&)> callback) override {
        calls.push_back("GetAnalyticsInstanceId");
        // Answers inside the call, so the wrapper has the instance id before this method returns.
        callback(instanceId);
    }
    void SetAnalyticsConsent(bool granted) override {
        calls.push_back(std::string("SetAnalyticsConsent ") + (granted ? "true" : "false"));
    }
    void SetCrashReportCollectionEnabled(bool on) override {
        calls.push_back(std::string("SetCrashReportCollectionEnabled ") + (on ? "true" : "false"));
    }
    bool available = false;
    std::optional<std::string> instanceId = "instance-7";
    std::function<void()> initialized;
    std::vector<std::string> calls;
};

class FixedConsentPlatform : public sdktest::NullConsentPlatform {
public:
    std::string AdapterName() const override { return "FixedConsentPlatform"; }
    bool DidCrashReportConsentSet() const override { return true; }
    bool DidAnalyticsConsentSet() const override { return true; }
    bool GetCrashReportConsentStatus() const override { return crashReport; }
    bool GetAnalyticsConsentStatus() const override { return analytics; }
    // The two decisions differ on purpose of the check: if they were swapped on their way to the
    // analytics adapter, the expected calls would no longer match.
    bool crashReport = true;
    bool analytics = false;
};

TEST_F(QLAdvertisementManagerTest, StartUpRunsItsStepsInOrder) {
    // A step lists only what it adds itself. An empty list is a check too: it means the step must
    // cause no mediation call or no report.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> calls;   // mediation calls made by this step
        std::vector<std::string> events;  // reports sent by this step
    };
    const std::string key(86, 'k');
    // The waits add up from readiness: 0.9 s is too early for a request, 1.05 s is past the
    // interstitial's delay of 1 s, and 2.05 s is past the rewarded delay of 2 s. Five more seconds
    // must then stay silent. init itself sends only its report; the SDK is started in the next
    // frame.
    const std::vector<Step> steps = {
        {"init", [] { QLAdvertisementManager::Instance()->init(false); }, {}, {"ads_init"}},
        {"first frame: mediation starts",
         [this] { engine->Step(1.0f / 60.0f); },
         {"SetSdkKey " + key, "SetVerboseLogging false", "InitializeSdk"},
         {}},
        {"ready", [this] { sdk->FireReady(); }, {}, {"OnSdkInitializedEvent"}},
        {"0.9 s later", [this] { StepSeconds(0.9); }, {}, {}},
        {"1 s after ready: interstitial",
         [this] { StepSeconds(0.15); },
         {std::string("LoadInterstitial ") + kInterstitialUnit},
         {"AdEvent_OnInterstitialRequested"}},
        {"2 s after ready: rewarded",
         [this] { StepSeconds(1.0); },
         {std::string("LoadRewardedAd ") + kRewardedUnit},
         {"AdEvent_OnRewardedRequested"}},
        {"no banner of its own", [this] { StepSeconds(5.0); }, {}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The sizes taken before the step mark where its own entries begin. With 3 calls already
        // recorded, the comparison starts at index 3.
        const std::size_t callsBefore = sdk->calls.size();
        const std::size_t reportsBefore = Tarvelon::Reports().size();
        step.act();
        EXPECT_EQ(std::vector<std::string>(sdk->calls.begin() + static_cast<long>(callsBefore),
                                           sdk->calls.end()),
                  step.calls);
        const std::vector<std::string> types = ReportTypes();
        EXPECT_EQ(
            std::vector<std::string>(types.begin() + static_cast<long>(reportsBefore), types.end()),
            step.events);
    }
    // One listener on each event shows that start-up subscribed once; a second subscription would
    // deliver each consent change twice.
    EXPECT_EQ(TarvelonComplianceManager::OnCCPAStateChangeEvent.ListenerCount(), 1u);
    EXPECT_EQ(TarvelonComplianceManager::OnGDPRStateChangeEvent.ListenerCount(), 1u);
    EXPECT_EQ(sdk->Count("CreateBanner"), 0);

    const nlohmann::json request = LastRecord("OnInterstitialRequested");
    EXPECT_EQ(request["adUnitId"], kInterstitialUnit);
    EXPECT_EQ(request["adFormat"], "Fullscreen");
    EXPECT_EQ(request["cycleId"], 0);
    // The earliest report is the one from the first step. Its load flags travel as integers, and
    // load_banner 0 agrees with the absence of a CreateBanner call above.
    const auto& init = Tarvelon::Reports().front();
    ASSERT_TRUE(init.parameters);
    EXPECT_EQ(init.level, -1);
    EXPECT_EQ(init.parameters->intVals,
              (std::vector<std::pair<std::string, std::int32_t>>{
                  {"load_interstitial", 1}, {"load_rewarded", 1}, {"load_banner", 0}}));
    EXPECT_EQ(QLAdvertisementManager::Instance()->BannerBackgroundColor(), "#ffffff");
}

TEST_F(QLAdvertisementManagerTest, ReadinessWaitsForTheAttributionIdAtMostItsTimeOut) {
    struct Case {
        const char* name;
        bool adapter;
        std::optional<std::string> answerAtOnce;
        // A negative value means the test does not answer later. The id may still have been given
        // at once through answerAtOnce.
        double answerAfter;  // seconds; < 0: never
        double announcedAfter;
        bool timedOut;
    };
    const std::vector<Case> cases = {
        {"no attribution adapter", false, std::nullopt, -1, 0.0, false},
        {"id known at once", true, "adid-1", -1, 0.0, false},
        {"id after 0.5 s", true, std::nullopt, 0.5, 0.5, false},
        {"no id: time-out", true, std::nullopt, -1, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // googletest has already called SetUp once, so each pass first ends the running fixture
        // and then builds a new one. The last one is ended by googletest's own TearDown.
        TearDown();
        SetUp();
        auto attribution = std::make_shared<ScriptedAttribution>();
        attribution->answerAtOnce = c.answerAtOnce;
        if (c.adapter) core->attributionAdapter = attribution;
        core->userId = "user-1";
        TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
        // Capturing begins before the wrapper starts, so the time-out message is caught whenever
        // it is written in this pass.
        engine::LogCapture log;
        StartWrapper();
        std::optional<double> announcedAt;
        // Subscribed before FireReady, because with no adapter or with an immediate id the
        // announcement is expected at about 0 s.
        QLAdvertisementManager::OnQuilloAdsSdkInitializedEvent.Subscribe(
            [&] { announcedAt = engine::Time::realtimeSinceStartup; });
        const double readyAt = engine::Time::realtimeSinceStartup;
        sdk->FireReady();
        bool answered = false;
        // Running to 1.5 s goes well past the 1 s limit, so a time-out falls inside the loop and a
        // second announcement after it would show in the report count.
        while (engine::Time::realtimeSinceStartup - readyAt < 1.5) {
            // The late answer is given once, in the first frame at or after answerAfter, and only
            // if the wrapper has asked. As in the immediate case, the core learns the id before
            // the callback runs.
            if (!answered && c.answerAfter >= 0 &&
                engine::Time::realtimeSinceStartup - readyAt >= c.answerAfter &&
                attribution->pending) {
                core->SetAttributionId("adid-late");
                attribution->pending("adid-late");
                answered = true;
            }
            engine->Step(1.0f / 60.0f);
        }
        ASSERT_TRUE(announcedAt);
        // The 0.05 s tolerance equals three frames of 1/60 s, as time moves only in whole frames.
        EXPECT_NEAR(*announcedAt - readyAt, c.announcedAfter, 0.05);
        EXPECT_EQ(log.Contains("ADID fetch timed out after 1 seconds"), c.timedOut);
        EXPECT_EQ(ReportCount("OnSdkInitializedEvent"), 1);
        EXPECT_TRUE(QLAdvertisementManager::Instance()->HasAnnouncedReadiness());
        if (c.answerAtOnce) {
            // The SDK's user id joins the core's user id and the attribution id with a bar, so
            // "user-1" and "adid-1" give "user-1|adid-1".
            EXPECT_EQ(sdk->userId, "user-1|adid-1");
        }
        if (c.answerAfter >= 0) {
            EXPECT_EQ(sdk->userId, "user-1|adid-late");
        }
    }
}

TEST_F(QLAdvertisementManagerTest, AdsDisabledStartsNoMediationButFreesTheOfflineBonus) {
    // Set before StartWrapper, so start-up already finds ads disabled.
    core->openResponse.internal_config.ads_disabled = true;
    engine::GameObject::Create("AdManager")->AddComponent<AdManager>();
    bool announced = false;
    QLAdvertisementManager::OnQuilloAdsSdkInitializedEvent.Subscribe([&] { announced = true; });
    QLAdvertisementManager* wrapper = StartWrapper();
    // Three seconds is longer than the 2 s after which a normal start has requested both ads, so
    // an empty call list is not just a matter of waiting too little.
    StepSeconds(3.0);
    EXPECT_TRUE(sdk->calls.empty());
    engine::LogCapture log;
    EXPECT_FALSE(wrapper->isRewardedVideoAvailable());
    EXPECT_FALSE(wrapper->isRewardedVideoAvailable());
    // Both calls are logged; the second is not suppressed as a repeat.
    EXPECT_EQ(log.Count(QLAdvertisementManager::NotInitializedError), 2);
    EXPECT_FALSE(announced);
    // The flag is set although the initialized event was not raised, so code waiting on AdManager
    // is not held up when ads are off.
    EXPECT_TRUE(AdManager::I()->isQuilloAdsInitialized);
}

TEST_F(QLAdvertisementManagerTest, AdManagerHearsTheWrapperReadiness) {
    engine::GameObject::Create("AdManager")->AddComponent<AdManager>();
    engine::GameObject::Create("AdManager copy")->AddComponent<AdManager>();
    StartWrapper();
    EXPECT_FALSE(AdManager::I()->isQuilloAdsInitialized);
    sdk->FireReady();
    // No frame is needed here: without an attribution adapter, readiness is announced during
    // FireReady itself.
    EXPECT_TRUE(AdManager::I()->isQuilloAdsInitialized);
    // The surplus copy is counted only after a frame, which gives its removal time to take effect.
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(engine::FindObjectsOfType<AdManager>().size(), 1u) << "a second copy removes itself";
}

TEST_F(QLAdvertisementManagerTest, InitTwiceReportsTwiceAndStartsMediationOnce) {
    QLAdvertisementManager* wrapper = StartWrapper();
    // A repeated init sends its report again, but the extra frame must not start the SDK a second
    // time.
    wrapper->init(false);
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(ReportCount("ads_init"), 2);
    EXPECT_EQ(sdk->Count("InitializeSdk"), 1);
    // A second wrapper object runs its creation steps but starts nothing.
    engine::GameObject::Create("Another")->AddComponent<QLAdvertisementManager>();
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(sdk->Count("InitializeSdk"), 1);
    // The later object does not take over the instance, so pointers obtained earlier still match
    // it.
    EXPECT_EQ(QLAdvertisementManager::Instance(), wrapper);
}

TEST_F(QLAdvertisementManagerTest, RemoteUnitIdsReplaceTheBuiltInOnesUnlessEmpty) {
    struct Case {
        const char* name;
        std::optional<std::string> remote;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"absent", std::nullopt, kInterstitialUnit},
        {"empty", "", kInterstitialUnit},
        {"given", "feedfacefeedface", "feedfacefeedface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing removes the value of the case before; without it, "absent" would depend on the
        // order of the table.
        RemoteConfig::GetInstance().Clear();
        if (c.remote)
            RemoteConfig::GetInstance().SetValue("ql_custom_interstitial_ad_unit_id_android",
                                                 *c.remote);
        QLAdvertisementManager* wrapper = QLAdvertisementManager::Instance();
        // InitInternal is called directly on the same wrapper, so the unit ids are worked out
        // again for each case without a full start. Only the interstitial key is set, so the other
        // two units must keep their built-in ids.
        wrapper->InitInternal("", false);
        EXPECT_EQ(wrapper->InterstitialAdUnit(), c.expected);
        EXPECT_EQ(wrapper->RewardedVideoAdUnit(), kRewardedUnit);
        EXPECT_EQ(wrapper->BannerAdUnit(), kBannerUnit);
    }
}

TEST_F(QLAdvertisementManagerTest, ConsentAnswersReachTheMediationSdkEvenWhenGivenEarly) {
    // Both answers are given before the wrapper starts, so they must be remembered and applied
    // during start-up.
    TarvelonComplianceManager::RaiseCcpaStateChange(false);
    TarvelonComplianceManager::RaiseGdprStateChange(true);
    StartWrapper();
    // The two values run in opposite directions: a CCPA answer of false becomes doNotSell true,
    // while the GDPR answer is passed on unchanged.
    EXPECT_EQ(sdk->doNotSell, true) << "CCPA declined before the wrapper listened";
    EXPECT_EQ(sdk->hasUserConsent, true);
    // Once the wrapper listens, a changed answer reaches the SDK during the call, with no frame in
    // between.
    TarvelonComplianceManager::RaiseCcpaStateChange(true);
    TarvelonComplianceManager::RaiseGdprStateChange(false);
    EXPECT_EQ(sdk->doNotSell, false);
    EXPECT_EQ(sdk->hasUserConsent, false);
}

TEST_F(QLAdvertisementManagerTest, AnalyticsAdapterStartsWithTheWrapper) {
    {
        SCOPED_TRACE("no adapter");
        engine::LogCapture log;
        StartWrapper();
        // A missing adapter does not stop the start; the log names the interface that was not
        // found.
        EXPECT_TRUE(log.Contains("ICrashAnalyticsTarvelonAdapter"));
    }
    struct Case {
        const char* name;
        bool consentPlatform;
        std::vector<std::string> tail;  // calls after the user id and tag
    };
    const std::vector<Case> cases = {
        {"without a consent platform", false, {}},
        {"with consent decisions",
         true,
         {"SetAnalyticsConsent false", "SetCrashReportCollectionEnabled true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The block above, or the pass before, has left a started wrapper, so the fixture is
        // rebuilt before new adapters go in.
        TearDown();
        SetUp();
        auto adapter = std::make_shared<RecordingCrashAnalytics>();
        core->crashAnalyticsAdapter = adapter;
        core->userId = "user-9";
        if (c.consentPlatform) {
            auto cmp = std::make_shared<FixedConsentPlatform>();
            core->consentPlatformAdapter = cmp;
            // This case supplies both the consent platform and the remote switch; the other case
            // has neither and expects no consent calls.
            RemoteConfig::GetInstance().SetValue("consent_mode_v2_enabled", "true");
        }
        int initializedEvents = 0;
        QLAdvertisementManager::OnAnalyticsAdapterInitialized.Subscribe(
            [&] { ++initializedEvents; });
        engine::LogCapture log;
        StartWrapper();
        // ASSERT guards the call below, since the callback is empty unless the wrapper has asked
        // the adapter to initialize.
        ASSERT_TRUE(adapter->initialized);
        // Starting the wrapper is not enough to raise the event; it follows the adapter's own
        // callback.
        EXPECT_EQ(initializedEvents, 0);
        adapter->initialized();
        EXPECT_EQ(initializedEvents, 1);
        std::vector<std::string> expected = {
            "InitializeCrashAnalytics", "SetAnalyticsCollectionEnabled true",
            "GetAnalyticsInstanceId", "SetCrashReportUserId user-9"};
        // The list is compared as a whole, so the consent calls must come after the user id and in
        // the order given.
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(adapter->calls, expected);
        EXPECT_EQ(ReportCount("tarvelon_analytics_instance_id"), 1);
        // The test sets no user tag, so the crash key is expected to carry NOT_TAGGED rather than
        // be left out.
        const auto& keys = CrashContext::Keys();
        EXPECT_NE(std::find(keys.begin(), keys.end(),
                            std::pair<std::string, std::string>{"user_tag", "NOT_TAGGED"}),
                  keys.end());
    }
}

TEST_F(QLAdvertisementManagerTest, NetworkVersionsBecomeCrashKeys) {
    struct Case {
        const char* name;
        std::optional<std::string> resource;
        std::vector<std::pair<std::string, std::string>> keys;
        bool errorLogged;
    };
    const std::vector<Case> cases = {
        {"good",
         R"({"networks": {"Brightwave": {"android": "11.3.0.2", "ios": "11.2"},
                          "Lumen": {"android": "4.2", "ios": "4.1"}}})",
         {{"max_network_brightwave_android_adapter", "11.3.0.2"},
          {"max_network_lumen_android_adapter", "4.2"}},
         false},
        {"missing", std::nullopt, {}, false},
        {"not JSON", "{networks", {}, false},
        {"wrong shape", R"({"networks": {"Brightwave": 3}})", {}, true},
    };
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys from the case before would otherwise stay and break the comparison.
        CrashContext::Reset();
        engine::LogCapture log;
        MediationVersionReporter::ReportVersionsToCrashReporter(c.resource);
        EXPECT_EQ(CrashContext::Keys(), c.keys);
        EXPECT_EQ(log.Contains("Failed to report network versions"), c.errorLogged);
        // Keys and log lines exclude each other: a good resource logs nothing, while the three
        // refused ones log something. Only the wrong shape gives the "Failed to report" message
        // checked above.
        EXPECT_EQ(log.Lines().empty(), !c.keys.empty()) << "a refused resource is logged";
    }
}

TEST_F(QLAdvertisementManagerTest, RevenueFromAnotherThreadIsHandledNextFrameInOrder) {
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
    ReadyWrapper();
    // Capturing starts after the wrapper is ready, so start-up messages do not mix with the
    // revenue lines.
    engine::LogCapture log;
    sdk->FireRevenueFromThread("Fullscreen", kInterstitialUnit,
                               test::ScriptedMediationSdk::Ad(kInterstitialUnit, 0.01));
    sdk->FireRevenueFromThread("Rewarded Video", kRewardedUnit,
                               test::ScriptedMediationSdk::Ad(kRewardedUnit, 0.02));
    sdk->FireRevenueFromThread("Banner", kBannerUnit,
                               test::ScriptedMediationSdk::Ad(kBannerUnit, 0.001));
    EXPECT_FALSE(log.Contains("LogRevenue")) << "nothing runs on the payer's thread";
    engine->Step(1.0f / 60.0f);
    std::vector<std::string> formats;
    // Takes the six characters after the first ": " of a matching line. "Fullscreen" is cut to
    // "Fullsc" and "Rewarded Video" to "Reward", while "Banner" fits exactly.
    for (const auto& line : log.Lines())
        if (line.text.find("LogRevenue: ") != std::string::npos)
            formats.push_back(line.text.substr(line.text.find(": ") + 2, 6));
    EXPECT_EQ(formats, (std::vector<std::string>{"Fullsc", "Reward", "Banner"}));
}

TEST_F(QLAdvertisementManagerTest, AThrowingQueuedActionIsLoggedAndTheRestRun) {
    StartWrapper();
    std::vector<int> ran;
    QLAdvertisementManager::ExecuteOnMainThread([&] { ran.push_back(1); });
    QLAdvertisementManager::ExecuteOnMainThread([] { throw std::runtime_error("boom"); });
    // Queued behind the throwing action, so the 3 shows that the exception did not end the drain.
    // The inner action refers to the test's own vector, which outlives both lambdas.
    QLAdvertisementManager::ExecuteOnMainThread([&] {
        ran.push_back(3);
        QLAdvertisementManager::ExecuteOnMainThread([&] { ran.push_back(4); });
    });
    engine::LogCapture log;
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains("boom"));
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4})) << "queued while draining: the next frame";
}

class FixedAdsController : public IQuilloAdsController {
public:
    // A factor of 3 makes converted and unconverted heights easy to tell apart.
    float convertDpToPixel(float dp) override { return dp * 3.0f; }
};

TEST_F(QLAdvertisementManagerTest, TheNativeAdsControllerConvertsTheBannerHeight) {
    // A factory that throws must not bring Init down: the error text is logged and the controller
    // stays null.
    QuilloAdsAndroid::SetControllerFactory(
        []() -> std::shared_ptr<IQuilloAdsController> { throw std::runtime_error("no activity"); });
    {
        engine::LogCapture log;
        QuilloAdsAndroid::Init();
        EXPECT_TRUE(log.Contains("no activity"));
        EXPECT_EQ(QuilloAdsAndroid::Controller(), nullptr);
    }
    // The test does not call Init again, so the working controller has to come into use through
    // the wrapper.
    QuilloAdsAndroid::SetControllerFactory([] { return std::make_shared<FixedAdsController>(); });
    QLAdvertisementManager* wrapper = StartWrapper();
    engine::LogCapture log;
    // Before readiness the height is reported as -1 and an error is logged, even though a working
    // factory is set.
    EXPECT_EQ(wrapper->GetBannerHeight(), -1.0f) << "not ready";
    EXPECT_TRUE(log.Contains(QLAdvertisementManager::NotInitializedError));
    sdk->FireReady();
    sdk->adaptiveBannerHeight = 60.0f;
    // The SDK's height of 60 dp goes through the controller: 60 times 3 gives 180 pixels.
    EXPECT_EQ(wrapper->GetBannerHeight(), 180.0f);
}

TEST_F(QLAdvertisementManagerTest, AdLoadersRegisterTheirAdaptersWithTheCore) {
    // The load order fixes the indexes used below: the ads adapter is at 0 and the revenue adapter
    // at 1.
    TarvelonAdsLoad::Load();
    QuilloAdsLoad::Load();
    ASSERT_EQ(core->Adapters.size(), 2u);
    // The cast gives null if the adapter is of another type, and the ASSERT after it stops the
    // test before it is used.
    auto ltv = std::dynamic_pointer_cast<IQuilloAdsTarvelonAdapter>(core->Adapters[1]);
    ASSERT_TRUE(ltv);
    // Ad revenue and purchase revenue must land in separate totals; the differing amounts, 0.5 and
    // 2.0, would reveal a mix-up.
    ltv->LogLtv(0.5, false);
    ltv->LogIapLtv(2.0);
    EXPECT_FLOAT_EQ(LtvManager::GetInstance().LifeTimeRevenue, 0.5f);
    EXPECT_FLOAT_EQ(LtvManager::GetInstance().IapLifetimeRevenue, 2.0f);
    auto ads = std::dynamic_pointer_cast<ITarvelonAdsAdapter>(core->Adapters[0]);
    ASSERT_TRUE(ads);
    ads->TrackEvent("level_started", {{"level", "3"}});
    EXPECT_EQ(sdk->CallsNamed("TrackEvent"), std::vector<std::string>{"TrackEvent level_started"});

    // The frame lets the destruction take effect, so both loaders then run without a core and are
    // expected to log a message instead of registering.
    engine::Destroy(core->gameObject);
    engine->Step(1.0f / 60.0f);
    engine::LogCapture log;
    TarvelonAdsLoad::Load();
    QuilloAdsLoad::Load();
    EXPECT_TRUE(log.Contains("Tarvelon-Ads failed to load due to uninitialized TarvelonCore."));
    EXPECT_TRUE(log.Contains("QuilloAds failed to load due to uninitialized TarvelonCore."));
}

}  // namespace
}  // namespace ads_test
