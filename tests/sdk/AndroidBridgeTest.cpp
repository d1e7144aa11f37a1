/*
 * Tests both directions of the link between the SDK core and the Android side. Outgoing calls go
 * through TarvelonAndroid to a controller that a factory supplies, and the fake bridge records
 * them. Incoming calls are delivered by method name and reach the core, whose effects are read
 * from the reports, the stored values and the consent gates. The fixture installs just the
 * factory; the controller itself comes up with Init or with the creation of a core. A test that
 * wants another bridge must therefore replace the factory before it makes the core.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "sdk/FakeAndroidBridge.h"
#include "sdk/IdfaConsentResult.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/android/PlatformService.h"
#include "sdk/android/TarvelonAndroid.h"

namespace sdktest {
namespace {

using C = TarvelonConstants;

// Records the answers that reach the gates, as their action names.
class RecordingGates : public ITarvelonComplianceGates {
public:
    // The list is borrowed: it belongs to the fixture, while the core owns the gates, so it must
    // outlive the core's use of them.
    explicit RecordingGates(std::vector<std::string>* actions) : actions_(actions) {}
    void SetOpenResponse(const OpenResponse&) override {}
    bool CheckForceUpdate() override { return false; }
    void ShowBlockedPopUp() override {}
    bool IsBlocked() const override { return false; }
    // The callback is dropped, so a flow that waits for the terms to be accepted does not go on by
    // itself.
    void ShowTosAndPp(std::function<void(const OnOpenResult&)>) override {}
    void SendTosAccept() override { actions_->push_back("TOS_ACCEPT"); }
    void SendVppaAccept() override { actions_->push_back("VPPA_ACCEPT"); }
    // The flag is folded into the action's name, so one list shows both which question was
    // answered and how: false gives PERSONALIZED_ADS_DECLINE.
    void SendCcpaStatus(bool accepted) override {
        actions_->push_back(accepted ? "PERSONALIZED_ADS_AGREE" : "PERSONALIZED_ADS_DECLINE");
    }
    void SendGdprAdConsentStatus(bool accepted) override {
        actions_->push_back(accepted ? "GDPR_AD_CONSENT_AGREE" : "GDPR_AD_CONSENT_DECLINE");
    }

private:
    std::vector<std::string>* actions_;
};

class AndroidBridgeTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        bridge = std::make_shared<FakeAndroidBridge>();
        // The lambda reads the member when it is called and shares ownership, so the controller in
        // use and the bridge that the tests inspect are the same object.
        TarvelonAndroid::SetControllerFactory([this] { return bridge; });
    }

    // A core on its own (not started), as the native side finds it.
    TarvelonCore* MakeCore() {
        TarvelonCore* core = engine::GameObject::Create("Core")->AddComponent<TarvelonCore>();
        // Puts the recording gates in place before a test delivers anything, so no answer is
        // missed.
        core->SetComplianceGates(std::make_unique<RecordingGates>(&consentActions));
        return core;
    }

    std::shared_ptr<FakeAndroidBridge> bridge;
    std::vector<std::string> consentActions;
};

TEST_F(AndroidBridgeTest, WithoutAControllerCallsAnswerNothing) {
    // The factory is already installed, yet there is no controller before Init. The calls below
    // then fall back to an empty string or zero.
    EXPECT_EQ(TarvelonAndroid::Controller(), nullptr);
    EXPECT_EQ(TarvelonAndroid::FetchAdId(), "");
    EXPECT_EQ(TarvelonAndroid::GetFirstInstallTime(), 0);
    EXPECT_EQ(TarvelonAndroid::GetBatteryLevel(), 0.0f);
    TarvelonAndroid::showAlertDialog("t", "m");  // does nothing, and does not crash
    TarvelonAndroid::Init();
    // The same call as before Init now reaches the fake bridge, whose id it returns.
    EXPECT_EQ(TarvelonAndroid::FetchAdId(), "ad-id-1");
}

TEST_F(AndroidBridgeTest, TheEnvelopeCarriesTheDeviceFacts) {
    // The answer is set up before the scene loads, because the open request goes out while the SDK
    // starts.
    backend.Route(C::OPEN, test::ScriptedResponse::Ok(R"({"user_id":"u"})"));
    LoadFirstScene();
    ASSERT_TRUE(StepUntil(SdkReady));
    const auto opens = backend.RequestsTo(C::OPEN);
    ASSERT_EQ(opens.size(), 1u);
    const nlohmann::json record = RecordOf(opens[0]);
    EXPECT_EQ(record.at("idfa"), "ad-id-1");
    EXPECT_EQ(record.at("build_number"), "77");
    // The value does not fit into 32 bits, so a narrowing on its way from the bridge to the record
    // would show here.
    EXPECT_EQ(record.at("first_install_time"), 1'700'000'000'000);
    EXPECT_EQ(record.at("locale"), "de_DE");
    EXPECT_EQ(TarvelonCore::Instance()->firstInstallTime, 1'700'000'000'000);
}

TEST_F(AndroidBridgeTest, NativeCallbacksReachTheCoreByName) {
    struct Case {
        const char* method;
        const char* argument;
        // The reports expected from the call, in the order in which they are sent; empty means
        // that nothing may be reported.
        std::vector<std::string> events;
        std::string consentStatus;  // after the call; "" = unchanged
    };
    // The rows run in this order on one core, and the consent status carries over. It goes from
    // authorized to denied and back to authorized, where the rows with an empty status must leave
    // it. The two sendUiConsentStatus rows differ in effect: denied also settles the consent
    // result, authorized reports the change alone.
    const std::vector<Case> cases = {
        {"setConsentStatus",
         "authorized",
         {"set_idfa_consent_result", "idfa_consent_change"},
         "authorized"},
        {"sendUiConsentStatus",
         "denied",
         {"set_idfa_consent_result", "idfa_ui_consent_change"},
         "denied"},
        {"sendUiConsentStatus", "authorized", {"idfa_ui_consent_change"}, "authorized"},
        {"triggerConsentResult", "denied", {"set_idfa_consent_result"}, ""},
        {"ReportAppEventsTracking", "true", {"app_events_tracking_enabled"}, ""},
        {"ReportAppEventsTracking", "false", {"app_events_tracking_disabled"}, ""},
        {"ReportAppEventsTracking", "maybe", {}, ""},
        {"ReferralData", R"({"ref":"x"})", {"referralData"}, ""},
        {"SetDeviceToken", "ERROR", {}, ""},
    };
    TarvelonCore* core = MakeCore();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.argument);
        // Reports and consent result are cleared for each row, so a row sees its own effects. The
        // core is kept, which is why its status is noted before the call.
        Tarvelon::ClearReports();
        IdfaConsentResult::GetInstance().Reset();
        const std::string before = core->consentStatus;
        // True means that the method was found, not that its argument was of use: the rows with
        // "maybe" and "ERROR" are delivered too, yet report nothing.
        EXPECT_TRUE(FakeAndroidBridge::Deliver(c.method, c.argument));
        std::vector<std::string> sent;
        for (const auto& report : Tarvelon::Reports()) sent.push_back(report.type);
        EXPECT_EQ(sent, c.events);
        EXPECT_EQ(core->consentStatus, c.consentStatus.empty() ? before : c.consentStatus);
        // Whether the result must be settled is read off the expected events, so a row cannot ask
        // for the report without the state that belongs to it.
        const bool resolved = std::find(c.events.begin(), c.events.end(),
                                        "set_idfa_consent_result") != c.events.end();
        EXPECT_EQ(
            IdfaConsentResult::GetInstance().GetStatus() == IdfaConsentResult::Status::Resolved,
            resolved);
        if (resolved) {
            EXPECT_EQ(IdfaConsentResult::GetInstance().GetIdfaResultValue(), c.argument);
        }
    }

    FakeAndroidBridge::Deliver("SetTCString", "TCF-STRING");
    EXPECT_EQ(ReadRaw(C::TC_STRING), "TCF-STRING");
    EXPECT_EQ(core->GetTCString(), "TCF-STRING");
    FakeAndroidBridge::Deliver("UserConsentAction", "TOS_ACCEPT");
    // The list is not cleared after the table, so a single entry also shows that none of the rows
    // above reached the gates.
    EXPECT_EQ(consentActions, std::vector<std::string>{"TOS_ACCEPT"});

    std::string opened;
    TarvelonCore::onNotificationOpened.Subscribe([&](const std::string& t) { opened = t; });
    FakeAndroidBridge::Deliver("SendPushNotificationOpenEvent", "push-1");
    EXPECT_EQ(opened, "push-1");
}

TEST_F(AndroidBridgeTest, OnlyTheFixedTableIsReachable) {
    engine::LogCapture log;
    EXPECT_FALSE(FakeAndroidBridge::Deliver("setConsentStatus", "denied")) << "no core yet";
    TarvelonCore* core = MakeCore();
    // The names include one that differs from an accepted method just in its case, so the lookup
    // must match exactly. The checks after the loop show that the refused calls changed nothing.
    for (const char* name : {"Init", "FocusLost", "setconsentstatus", "", "ResetStaticsForTests"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FakeAndroidBridge::Deliver(name, "x"));
    }
    EXPECT_EQ(core->consentStatus, "NotDetermined");
    EXPECT_TRUE(Tarvelon::Reports().empty());
}

TEST_F(AndroidBridgeTest, NullBridgeRecordsDialogsAndDeclines) {
    auto nullBridge = std::make_shared<NullAndroidBridge>();
    // Must come before MakeCore, which brings up the controller from whatever factory is installed
    // at that moment.
    TarvelonAndroid::SetControllerFactory([nullBridge] { return nullBridge; });
    MakeCore();

    EXPECT_EQ(TarvelonAndroid::FetchAdId(), NullAndroidBridge::ZeroAdId);
    EXPECT_GT(TarvelonAndroid::GetFirstInstallTime(), 0);
    EXPECT_FALSE(TarvelonAndroid::GetLocale().empty());
    EXPECT_GE(TarvelonAndroid::GameMemoryUsage(), 1) << "this process uses some memory";

    TarvelonAndroid::ShowCcpaDialog("PERSONALIZED_ADS", "Privacy", "text", "Privacy Policy",
                                    "https://p.example", "Decline", "Agree", "Back");
    PlatformServiceFactory::GetPlatformService()->ShowPopUp("Notice", "Hello");
    ASSERT_EQ(nullBridge->CallsOf("showCcpaDialog").size(), 1u);
    EXPECT_EQ(nullBridge->CallsOf("showCcpaDialog")[0].args[1], "Privacy");
    // The pop-up of the platform service arrives at the bridge as showConsent, with the title and
    // the text as its first two arguments.
    const auto popups = nullBridge->CallsOf("showConsent");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].args[0], "Notice");
    EXPECT_EQ(popups[0].args[1], "Hello");
    EXPECT_TRUE(consentActions.empty()) << "native answers come on a later frame";
    // One frame delivers the null bridge's answer, a refusal. It stays the single entry, so the
    // pop-up shown beside the dialog adds no consent action.
    Engine().Step(1.0f / 60.0f);
    EXPECT_EQ(consentActions, std::vector<std::string>{"PERSONALIZED_ADS_DECLINE"});
}

TEST_F(AndroidBridgeTest, OfflineNoticeAndFocusUseTheBridge) {
    // With this flag at false the notice is expected as a dialog of the bridge.
    RemoteConfig::GetInstance().SetValue("popup_ui_config", R"({"network_offline": false})");
    TarvelonCore* core = MakeCore();
    core->ShowNetworkOfflineDialog();
    EXPECT_TRUE(bridge->CallsOf("showNetworkOfflineDialog").empty()) << "connected: no notice";

    engine::Reachability::Set(engine::NetworkReachability::NotReachable);
    core->ShowNetworkOfflineDialog();
    const auto notices = bridge->CallsOf("showNetworkOfflineDialog");
    // One entry after two calls: the first call, made while connected, added nothing.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].args[0], "No internet connection.\nPlease check your internet settings.");
    EXPECT_EQ(notices[0].args[1], "Try Again");
    // The stored flag is the start time of the current session as decimal text, which ties the
    // notice to that session.
    EXPECT_EQ(ReadRaw(C::OFFLINE_FLAG), std::to_string(core->GetCurrentSession().start_time));

    // Losing and regaining the focus asks for the intent once and leaves the bridge's battery
    // level in the play counters.
    Engine().SetApplicationFocus(false);
    Engine().SetApplicationFocus(true);
    EXPECT_EQ(bridge->CallsOf("askForIntent").size(), 1u);
    // The cast is not checked at run time: it holds only while the core's counters really are
    // BasicPlayCounters.
    EXPECT_EQ(static_cast<BasicPlayCounters&>(core->PlayCounters()).sessionEndBatteryLevel, 42.0f);
}

}  // namespace
}  // namespace sdktest
