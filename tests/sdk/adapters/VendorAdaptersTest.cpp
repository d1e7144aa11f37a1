/*
 * Tests the adapters that sit between the core and the vendor SDKs, and the loaders that bring
 * them into the first scene. The loader tests are about order: adapters register while the scene
 * loads, and a frame later the core has them in its typed slots. The other fixtures build one
 * adapter over a recording SDK, call it directly and read back what reached that SDK. Crash
 * analytics and app events finish their start on a later frame, so those tests step the engine
 * between the start and the check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/adapters/TarvelonAdapterLoads.h"
#include "sdk/adapters/TarvelonAppEventsManager.h"
#include "sdk/adapters/TarvelonAttributionManager.h"
#include "sdk/adapters/TarvelonConsentPlatformManager.h"
#include "sdk/adapters/TarvelonCrashAnalyticsManager.h"
#include "sdk/adapters/TarvelonPushTarvelonManager.h"
#include "sdk/adapters/TarvelonSupportDesk.h"

namespace sdktest {
namespace {

class TarvelonAdapterLoadsTest : public SdkFixture {};

// The loaders of the first scene register before the loader starts the core,
// and the core puts each adapter into its slot.
TEST_F(TarvelonAdapterLoadsTest, LoadersFillTheSlotsBeforeTheCoreStarts) {
    // The core goes in with the loaders, since without one they can do no more than warn, as the
    // next test shows.
    engine::SceneManager::Register(0, "Sdk", [](const engine::Scene&) {
        AddSdkCoreToScene();
        AddAdapterLoadersToScene();
    });
    LoadFirstScene();
    TarvelonCore* core = TarvelonCore::Instance();
    ASSERT_NE(core, nullptr);
    std::vector<std::string> names;
    for (const auto& adapter : core->Adapters) names.push_back(adapter->AdapterName());
    // The list keeps registration order, so this comparison also fixes the order in which the
    // loaders run.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "TarvelonCrashAnalyticsManager", "TarvelonAttributionManager",
                         "TarvelonAppEventsManager", "TarvelonSupportDesk",
                         "TarvelonPushTarvelonManager", "TarvelonConsentPlatformManager",
                         "TarvelonLiveOpsManager"}));
    // Initialisation must not have begun when the scene has just loaded; the one frame of delay is
    // what leaves the loaders time to register.
    EXPECT_FALSE(core->InitStarted());
    Engine().Step(1.0f / 60.0f);
    ASSERT_TRUE(core->InitStarted());
    EXPECT_NE(core->crashAnalyticsAdapter, nullptr);
    EXPECT_NE(core->attributionAdapter, nullptr);
    EXPECT_NE(core->appEventsAdapter, nullptr);
    EXPECT_NE(core->supportDeskAdapter, nullptr);
    EXPECT_NE(core->pushAdapter, nullptr);
    EXPECT_NE(core->consentPlatformAdapter, nullptr);
    EXPECT_NE(core->liveOpsAdapter, nullptr);
    // No ads adapter is among the seven registered, so its slot stays empty.
    EXPECT_EQ(core->adsAdapter, nullptr);
    // The boot scene does not run them again.
    ASSERT_TRUE(StepUntil([] { return ActiveBuildIndex() == 1; }, 6000));
    EXPECT_EQ(core->Adapters.size(), 7u);
}

TEST_F(TarvelonAdapterLoadsTest, WithoutACoreEachLoaderWarns) {
    engine::SceneManager::Register(0, "Sdk",
                                   [](const engine::Scene&) { AddAdapterLoadersToScene(); });
    // Created before the scene loads, because the warnings are written during loading.
    engine::LogCapture log;
    LoadFirstScene();
    // The count matches the seven adapters registered in the test above, one warning for each.
    EXPECT_EQ(
        log.Count("failed to load due to uninitialized TarvelonCore. Check scene loading order."),
        7);
    EXPECT_TRUE(log.Contains(
        "Tarvelon-Liveops failed to load due to uninitialized TarvelonCore. Check scene loading "
        "order."));
    EXPECT_TRUE(
        log.Contains("Tarvelon-Push failed to load due to uninitialized TarvelonCore. Check scene "
                     "loading order."));
}

class TarvelonCrashAnalyticsManagerTest : public SdkFixture {
protected:
    // Declared before the adapter because members are initialised in order and the adapter is
    // built from it.
    std::shared_ptr<RecordingCrashAnalyticsSdk> sdk =
        std::make_shared<RecordingCrashAnalyticsSdk>();
    std::shared_ptr<TarvelonCrashAnalyticsManager> adapter =
        std::make_shared<TarvelonCrashAnalyticsManager>(sdk);

    // The callback comes whether or not the check passes: the missing-dependency test goes through
    // here as well. A test that wants another outcome sets sdk->status first. `done` is captured
    // by reference, so the step has to run before this returns.
    void Initialize() {
        bool done = false;
        adapter->InitializeCrashAnalytics([&] { done = true; });
        EXPECT_FALSE(done) << "the check answers on a later frame";
        Engine().Step(1.0f / 60.0f);
        EXPECT_TRUE(done);
    }
};

TEST_F(TarvelonCrashAnalyticsManagerTest, NothingReachesTheSdkUntilTheCheckPasses) {
    // Starts with a value so that nullopt afterwards proves the callback ran; an empty optional
    // would look the same if it never did.
    std::optional<std::string> id = "unset";
    adapter->GetAnalyticsInstanceId([&](const std::optional<std::string>& v) { id = v; });
    EXPECT_EQ(id, std::nullopt) << "answered at once while unavailable";
    adapter->LogEvent("e", std::nullopt);
    adapter->SetCustomKey("k", "v");
    adapter->SetAnalyticsConsent(true);
    EXPECT_TRUE(sdk->events.empty());
    EXPECT_TRUE(sdk->customKeys.empty());
    EXPECT_TRUE(sdk->consent.empty());

    // Set before Initialize so that the check fails. The callback still arrives, but the adapter
    // stays unavailable and the message logged below is not passed on.
    sdk->status = DependencyStatus::UnavailableMissing;
    engine::LogCapture log;
    Initialize();
    EXPECT_FALSE(adapter->IsAvailable());
    EXPECT_TRUE(log.Contains("UnavailableMissing")) << "the reason reaches the engine log";
    adapter->LogMessage("m");
    EXPECT_TRUE(sdk->crashLog.empty());
}

TEST_F(TarvelonCrashAnalyticsManagerTest, EventParametersAreConvertedInOrder) {
    Initialize();
    ASSERT_TRUE(adapter->IsAvailable());
    // Five parameters go in and four come out: the monostate entry is dropped, true becomes the
    // integer 1, the int32 7 widens to int64, and 2.5f becomes a double. 2.5 is exact in binary,
    // so it compares equal after widening.
    adapter->LogEvent("revenue", AdapterParameters{{"a", std::monostate{}},
                                                   {"b", true},
                                                   {"c", 2.5f},
                                                   {"d", std::int32_t{7}},
                                                   {"e", std::string("text")}});
    // An empty parameter list still sends the event, just without parameters.
    adapter->LogEvent("bare", AdapterParameters{});
    ASSERT_EQ(sdk->events.size(), 2u);
    EXPECT_EQ(sdk->events[0].parameters,
              (std::vector<AnalyticsParameter>{{"b", std::int64_t{1}},
                                               {"c", 2.5},
                                               {"d", std::int64_t{7}},
                                               {"e", std::string("text")}}));
    EXPECT_TRUE(sdk->events[1].parameters.empty());
}

TEST_F(TarvelonCrashAnalyticsManagerTest, OnceAvailableItReportsConsentIdsAndCrashes) {
    Initialize();
    adapter->SetConsentForCcpa(false);
    // One refusal fans out to four consent types, and the loop checks that each is denied.
    EXPECT_EQ(sdk->consent.size(), 4u);
    for (const auto& [type, granted] : sdk->consent) EXPECT_FALSE(granted);
    std::optional<std::string> first, second;
    // Two separate requests, both answered within the next step. They write to locals by
    // reference, so the step cannot be left out.
    adapter->GetAnalyticsInstanceId([&](const std::optional<std::string>& v) { first = v; });
    adapter->GetAnalyticsInstanceId([&](const std::optional<std::string>& v) { second = v; });
    Engine().Step(1.0f / 60.0f);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first, second) << "stable for the install";
    adapter->SetCrashReportUserId("");
    adapter->SetCrashReportUserId("u-9");
    // An empty key drops the entry, but an empty value is kept, so ("level", "") is the one pair
    // expected below. The empty log message is dropped too.
    adapter->SetCustomKey("", "dropped");
    adapter->SetCustomKey("level", "");
    adapter->LogMessage("");
    adapter->LogException(std::runtime_error("boom"));
    EXPECT_EQ(sdk->crashUserId, "u-9");
    EXPECT_EQ(sdk->customKeys, (std::vector<std::pair<std::string, std::string>>{{"level", ""}}));
    EXPECT_TRUE(sdk->crashLog.empty());
    EXPECT_EQ(sdk->exceptions, std::vector<std::string>{"boom"});
}

class TarvelonAttributionManagerTest : public SdkFixture {
protected:
    // Has to stay above the adapter, whose initialiser reads it.
    std::shared_ptr<RecordingAttributionSdk> sdk = std::make_shared<RecordingAttributionSdk>();
    TarvelonAttributionManager adapter{sdk};
};

TEST_F(TarvelonAttributionManagerTest, DataSharingCarriesTheGranularOptions) {
    // The short form changes just the "eea" flag and sends "1" for both ad options. The long form
    // maps its arguments in order, so (true, false, true) becomes "1", "0", "1".
    adapter.SetTrackThirdPartySharing(false);
    adapter.SetTrackThirdPartySharing(true, false, true);
    adapter.SetTrackThirdPartySharingForCcpa(false);
    ASSERT_EQ(sdk->sharing.size(), 3u);
    // The granular calls leave the overall switch unset; the CCPA call does the reverse, setting
    // it to false with no options.
    EXPECT_EQ(sdk->sharing[0].enabled, std::nullopt);
    EXPECT_EQ(sdk->sharing[0].granularOptions,
              (std::vector<SharingOption>{{"google_dma", "eea", "0"},
                                          {"google_dma", "ad_personalization", "1"},
                                          {"google_dma", "ad_user_data", "1"}}));
    EXPECT_EQ(sdk->sharing[1].granularOptions,
              (std::vector<SharingOption>{{"google_dma", "eea", "1"},
                                          {"google_dma", "ad_personalization", "0"},
                                          {"google_dma", "ad_user_data", "1"}}));
    EXPECT_EQ(sdk->sharing[2].enabled, false);
    EXPECT_TRUE(sdk->sharing[2].granularOptions.empty());
}

TEST_F(TarvelonAttributionManagerTest, StartNeedsAnAppToken) {
    TarvelonSettings settings = SettingsFor(backend.server.BaseUrl());
    settings.ids.attributionAppToken = "tok123";
    settings.ids.appEventsAppId = "app-9";
    TarvelonSettings::Set(settings);
    // The settings already hold a token, yet an empty argument prevents the start: there is no
    // fallback to the settings.
    adapter.InitAttribution("", true, nullptr, false);
    EXPECT_FALSE(sdk->started.has_value());
    std::string link;
    adapter.InitAttribution(
        "tok123", true, [&](const std::string& l) { link = l; }, false);
    ASSERT_TRUE(sdk->started.has_value());
    EXPECT_EQ(sdk->started->appToken, "tok123");
    EXPECT_EQ(sdk->started->environment, "production");
    // The app id is not among the arguments; it is taken from the settings, which is why they are
    // replaced before the start.
    EXPECT_EQ(sdk->started->appEventsAppId, "app-9");
    EXPECT_TRUE(sdk->started->launchDeferredDeeplink);
    EXPECT_TRUE(sdk->started->adNetworkAttributionDisabled);
    // Fired by hand in place of the SDK, to show that the link reaches the caller's handler
    // unchanged.
    sdk->started->onDeferredDeeplink("game://x");
    EXPECT_EQ(link, "game://x");
}

TEST_F(TarvelonAttributionManagerTest, AttributionFillsTheEnvelopeFieldsAndRevenueIsTracked) {
    // The attribution callback writes into the core's fields, so a scene with a core has to be
    // loaded first.
    LoadFirstScene();
    adapter.InitAttribution("tok", false, nullptr, false);
    sdk->started->onAttributionChanged({"net", "camp", "group", "creative", 1.25});
    TarvelonCore& core = *TarvelonCore::Instance();
    EXPECT_EQ(core.networkName, "net");
    EXPECT_EQ(core.campaignName, "camp");
    EXPECT_EQ(core.adGroupName, "group");
    EXPECT_EQ(core.creativeName, "creative");
    EXPECT_DOUBLE_EQ(core.uaCost, 1.25);
    EXPECT_EQ(sdk->adidRequests, 1);

    // The seventh argument is empty and leaves nothing behind: "ad_unit_id" is the sole partner
    // parameter. The caller's map goes out separately, as callback parameters.
    adapter.TrackAdRevenue(adapter.MediationRevenueSource(), 0.01, "USD", "net", "unit", "place",
                           "", "id-1", std::map<std::string, std::string>{{"k", "v"}});
    ASSERT_EQ(sdk->adRevenue.size(), 1u);
    const AdRevenue& r = sdk->adRevenue[0];
    EXPECT_EQ(r.source, IAttributionSdk::kSourceMendora);
    EXPECT_EQ(r.partnerParameters,
              (std::vector<std::pair<std::string, std::string>>{{"ad_unit_id", "id-1"}}));
    EXPECT_EQ(r.callbackParameters, (std::vector<std::pair<std::string, std::string>>{{"k", "v"}}));
    adapter.TrackPurchaseRevenue("buy", 4.99, "EUR");
    ASSERT_EQ(sdk->events.size(), 1u);
    EXPECT_EQ(sdk->events[0].revenue, 4.99);
}

class TarvelonAppEventsManagerTest : public SdkFixture {
protected:
    // Comes before the adapter for the same reason as in the attribution fixture: it is used to
    // build it.
    std::shared_ptr<RecordingAppEventsSdk> sdk = std::make_shared<RecordingAppEventsSdk>();
    TarvelonAppEventsManager adapter{sdk};
};

TEST_F(TarvelonAppEventsManagerTest, TrackingStaysOffUntilAllowed) {
    // Permission given before the start is lost, not remembered. After activation the SDK is told
    // false explicitly, which differs from the nullopt of never having been told, and it takes a
    // second call to turn tracking on.
    adapter.AllowDataTracking();
    EXPECT_EQ(sdk->advertiserTracking, std::nullopt) << "not initialised: nothing happens";
    adapter.ActivateAppEvents("app-1", "token");
    Engine().Step(1.0f / 60.0f);
    ASSERT_TRUE(sdk->IsInitialized());
    EXPECT_EQ(sdk->locale, "en_US");
    EXPECT_EQ(sdk->activations, 1);
    EXPECT_EQ(sdk->advertiserTracking, false);
    EXPECT_EQ(sdk->advertiserIdCollection, false);
    // No step follows this call: with the SDK already initialised the activation is counted
    // immediately, and tracking stays off.
    adapter.ActivateAppEvents("app-1", "token");
    EXPECT_EQ(sdk->activations, 2) << "already initialised: activated at once";
    EXPECT_EQ(sdk->advertiserTracking, false);
    adapter.AllowDataTracking();
    EXPECT_EQ(sdk->advertiserTracking, true);
    EXPECT_EQ(sdk->advertiserIdCollection, true);

    adapter.LogAdImpression(0.5f, "USD");
    ASSERT_EQ(sdk->events.size(), 1u);
    EXPECT_EQ(sdk->events[0].name, "AdImpression");
    EXPECT_EQ(sdk->events[0].valueToSum, 0.5f);
}

TEST_F(TarvelonAppEventsManagerTest, AnEmptyAppIdFailsTheStart) {
    // The step gives the start the frame it would need to succeed, so the checks below show a real
    // failure and not one still pending. Allowing tracking afterwards still has no effect.
    adapter.ActivateAppEvents("", "token");
    Engine().Step(1.0f / 60.0f);
    EXPECT_FALSE(sdk->IsInitialized());
    EXPECT_EQ(sdk->activations, 0);
    adapter.AllowDataTracking();
    EXPECT_EQ(sdk->advertiserTracking, std::nullopt);
}

}  // namespace
}  // namespace sdktest
