/*
 * Checks the adapter that opens the support desk screens and the one that handles push
 * notifications. The support desk tests put known player data on the core, open a screen and read
 * what a recording SDK was given. The push tests send native messages through a fake bridge and
 * read the resulting events, bridge calls or backend requests. Both need the first scene loaded,
 * because the core they work on exists only from then on: the support fixture loads it in SetUp,
 * while each push test loads it itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "sdk/FakeAndroidBridge.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/Utils.h"
#include "sdk/adapters/TarvelonPushTarvelonManager.h"
#include "sdk/adapters/TarvelonSupportDesk.h"
#include "sdk/events/LtvManager.h"
#include "sdk/events/MonitoringUtils.h"

namespace sdktest {
namespace {

class TarvelonSupportDeskTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        // Has to come first, since Core() dereferences the instance without a check.
        LoadFirstScene();
        Core().userId = "user-7";
        Core().attributionId = "adid-3";
        MonitoringUtils::GetInstance().SetCurrentLevel(12, "12");
        // 0.125 is exact in binary floating point, so its text form has no rounding digits and can
        // be compared as a string.
        LtvManager::GetInstance().LifeTimeRevenue = 0.125f;
    }
    void TearDown() override {
        // The revenue sits in a singleton and would otherwise carry over into later tests.
        LtvManager::ResetForTests();
        SdkFixture::TearDown();
    }

    static TarvelonCore& Core() { return *TarvelonCore::Instance(); }

    // The backend flag is set before Init, because Init installs nothing while the flag is off.
    void Install(const std::string& domain = "help.example", const std::string& app = "app-1") {
        Core().openResponse.internal_config.support_desk_enabled = true;
        desk->Init(domain, app);
    }

    // Declared before `desk`, whose initialiser uses it: members are initialised in the order of
    // declaration.
    std::shared_ptr<RecordingSupportDeskSdk> sdk = std::make_shared<RecordingSupportDeskSdk>();
    std::shared_ptr<TarvelonSupportDesk> desk = std::make_shared<TarvelonSupportDesk>(sdk);
};

TEST_F(TarvelonSupportDeskTest, NothingOpensBeforeASuccessfulInit) {
    struct Case {
        const char* name;
        bool enabled;
        std::string domain, app;
        const char* error;  // logged, when any
    };
    const std::vector<Case> cases = {
        {"never initialised", false, "", "", nullptr},
        {"disabled by the backend", false, "help.example", "app-1", nullptr},
        {"no domain", true, "", "app-1", "Domain name is empty!"},
        {"no app id", true, "help.example", "", "AppID is empty!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with a new logger at debug level, and the capture is opened after it.
        TarvelonLog::ResetForTests();
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
        engine::LogCapture log;
        Core().openResponse.internal_config.support_desk_enabled = c.enabled;
        // The row is recognised by its name, so renaming it in the table would make it call Init.
        if (std::string(c.name) != "never initialised") desk->Init(c.domain, c.app);
        desk->ShowFAQs();
        desk->ShowConversation();
        Tarvelon::ShowFAQ();
        EXPECT_FALSE(TarvelonSupportDesk::IsActive());
        EXPECT_FALSE(sdk->installed.has_value());
        EXPECT_TRUE(sdk->opened.empty());
        EXPECT_TRUE(ReportsOf("support_show_FAQ").empty());
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.error));
        }
    }
}

TEST_F(TarvelonSupportDeskTest, ScreensOpenWithThePlayersFieldsInOrder) {
    // The static Tarvelon calls reach the desk through this core field, so it must be set before
    // they are used.
    Core().supportDeskAdapter = desk;
    Install();
    ASSERT_TRUE(TarvelonSupportDesk::IsActive());
    ASSERT_TRUE(sdk->installed.has_value());
    EXPECT_EQ(sdk->installed->appId, "app-1");
    EXPECT_EQ(sdk->installed->domain, "help.example");
    EXPECT_TRUE(sdk->installed->config.empty());

    Tarvelon::ShowConversation();
    Tarvelon::ShowFAQ();
    ASSERT_EQ(sdk->opened.size(), 2u);
    EXPECT_EQ(sdk->opened[0].kind, "conversation");
    EXPECT_EQ(sdk->opened[1].kind, "faqs");
    ASSERT_EQ(ReportsOf("support_show_conversation").size(), 1u);
    EXPECT_EQ(ReportsOf("support_show_conversation")[0].level, 12);
    EXPECT_EQ(ReportsOf("support_show_FAQ").size(), 1u);

    // The ordered type keeps the fields as they were inserted; a plain nlohmann::json would sort
    // the keys and hide their order.
    const nlohmann::ordered_json& cifs = sdk->opened[0].config.at("cifs");
    std::vector<std::string> keys;
    for (const auto& item : cifs.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"platform", "device", "user_id", "userJourneyId",
                                              "app_version", "level", "user_tag", "game_id", "idfv",
                                              "ltv", "buyer", "iap_ltv"}));
    // The journey id joins the core's userId and attributionId with a bar. Typed fields carry
    // their value as text whatever the type says, so the level is "12" and the checkbox "false".
    EXPECT_EQ(cifs["userJourneyId"],
              (nlohmann::ordered_json{{"type", "singleline"}, {"value", "user-7|adid-3"}}));
    EXPECT_EQ(cifs["level"], (nlohmann::ordered_json{{"type", "number"}, {"value", "12"}}));
    EXPECT_EQ(cifs["ltv"]["value"], "0.125") << "invariant text";
    EXPECT_EQ(cifs["buyer"], (nlohmann::ordered_json{{"type", "checkbox"}, {"value", "false"}}));
    EXPECT_EQ(cifs["game_id"], kGameId) << "a plain text, not a typed field";
}

TEST_F(TarvelonSupportDeskTest, AnExtraLevelWinsOverTheComputedOne) {
    Install();
    desk->ShowConversationWithInitialMessage(
        "It crashed", AdapterParameters{{"level", std::int32_t{99}}, {"note", std::string("x")}});
    ASSERT_EQ(sdk->opened.size(), 1u);
    const nlohmann::ordered_json& config = sdk->opened[0].config;
    // The extra value replaces the whole typed entry: the field becomes the bare number 99, not an
    // object with a type and a value.
    EXPECT_EQ(config["cifs"]["level"], 99);
    EXPECT_EQ(config["cifs"]["note"], "x");
    EXPECT_EQ(config["initialUserMessage"], "It crashed");
    // Opening with a first message is reported under an event name of its own.
    EXPECT_EQ(ReportsOf("support_show_conversation_report").size(), 1u);
}

TEST_F(TarvelonSupportDeskTest, SupportViewMailsThePlayersIds) {
    auto bridge = std::make_shared<FakeAndroidBridge>();
    // SetUp loaded the scene before the fake bridge existed, so the Android side is reset and
    // initialised again to take up the new factory.
    TarvelonAndroid::Reset();
    TarvelonAndroid::SetControllerFactory([bridge] { return bridge; });
    TarvelonAndroid::Init();
    Tarvelon::ShowSupportView();
    const std::string url = Tarvelon::SupportViewUrl();
    EXPECT_EQ(url.rfind("mailto:support@tarvelon.example?subject=", 0), 0u);
    EXPECT_NE(url.find("user-7"), std::string::npos);
    EXPECT_NE(url.find(kGameId), std::string::npos);
    ASSERT_EQ(bridge->CallsOf("openURLInChromeCustomTab").size(), 1u);
}

class TarvelonPushTarvelonManagerTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        bridge = std::make_shared<FakeAndroidBridge>();
        TarvelonAndroid::SetControllerFactory([this] { return bridge; });
    }

    std::shared_ptr<FakeAndroidBridge> bridge;
    std::shared_ptr<TarvelonPushTarvelonManager> push =
        std::make_shared<TarvelonPushTarvelonManager>();
};

TEST_F(TarvelonPushTarvelonManagerTest, PermissionWaitsForTheDelayAfterInstall) {
    struct Case {
        const char* name;
        const char* delayHours;  // remote "push_delay_hour"; null: default 24
        double installedHoursAgo;
        bool asks;
    };
    // The last two rows set the delay to zero: 0.001 h is 3.6 s since the install, which is
    // enough, while an install time one hour ahead gives a negative age and no request. Two rows
    // ask on the same `push` object, so an earlier request does not block a later one.
    const std::vector<Case> cases = {
        {"default, installed now", nullptr, 0.0, false},
        {"default, a day and more", nullptr, 24.5, true},
        {"delay 0", "0", 0.001, true},
        {"delay 0, install in the future", "0", -1.0, false},
    };
    LoadFirstScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the delay set by an earlier row, so that a null really means the default.
        RemoteConfig::GetInstance().Clear();
        if (c.delayHours)
            RemoteConfig::GetInstance().LoadFlatObject(
                nlohmann::json{{"push_delay_hour", c.delayHours}}.dump());
        // Hours become milliseconds: 24.5 h is 88,200,000 ms before now.
        TarvelonCore::Instance()->installTime =
            Utils::Timestamp() - static_cast<std::int64_t>(c.installedHoursAgo * 3'600'000);
        // The bridge keeps its calls across rows, so only the difference counts for this one.
        const std::size_t before = bridge->CallsOf("getToken").size();
        push->AskPushPermission();
        EXPECT_EQ(bridge->CallsOf("getToken").size() - before, c.asks ? 1u : 0u);
        // These totals cover the rows so far: each request for permission goes together with one
        // for the token.
        EXPECT_EQ(bridge->CallsOf("getNotificationPermission").size(),
                  bridge->CallsOf("getToken").size());
    }
}

TEST_F(TarvelonPushTarvelonManagerTest, OpenedNotificationsAndPermissionAnswersBecomeEvents) {
    LoadFirstScene();
    TarvelonCore::Instance()->AddAdapters(push);
    Engine().Step(1.0f / 60.0f);
    // The text is split at semicolons and needs at least four parts. With three no event is sent,
    // while a fifth is ignored, as the next message shows.
    FakeAndroidBridge::Deliver("SendPushNotificationOpenEvent", "n1;m1;j1");
    EXPECT_TRUE(ReportsOf("tarvelon_push_notification_open").empty()) << "three ids";
    FakeAndroidBridge::Deliver("SendPushNotificationOpenEvent", "n1;m1;j1;2026-01-01;extra");
    const auto opened = ReportsOf("tarvelon_push_notification_open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].level, -1);
    EXPECT_EQ(opened[0].parameters->stringVals,
              (std::vector<std::pair<std::string, std::string>>{{"notification_id", "n1"},
                                                                {"message_id", "m1"},
                                                                {"job_id", "j1"},
                                                                {"scheduled_at", "2026-01-01"}}));
    FakeAndroidBridge::Deliver("ReceiveNotificationPermission", "granted");
    ASSERT_EQ(ReportsOf("push_notification_permission").size(), 1u);
    EXPECT_EQ(ReportsOf("push_notification_permission")[0].parameters->stringVals[0].second,
              "granted");
}

// The token reaches the notification service, signed, only once the SDK is
// ready, and no log line (every one a crash breadcrumb) carries it.
TEST_F(TarvelonPushTarvelonManagerTest, TokenIsRegisteredAfterReadyAndNeverLogged) {
    constexpr const char* kToken = "device-token-5f1c9e";
    TarvelonSettings settings = SettingsFor(backend.server.BaseUrl());
    // Points the notification service at the test server too, so its requests can be read from
    // `backend`. The settings are in place before the scene loads.
    settings.pushRoot = backend.server.BaseUrl();
    TarvelonSettings::Set(settings);
    backend.Route(TarvelonPushTarvelonManager::kRegisterPath, test::ScriptedResponse::Ok("{}"));
    // Logging on throughout, so every line can be checked.
    const std::string logging = ConfigText("t", {"tarvelon_logs_enabled"}, {"true"});
    // The stored file turns logging on until the backend answers, and the same config in the
    // answer keeps it on afterwards.
    WriteRaw(TarvelonConstants::REMOTE_CONFIG_FILE, logging);
    backend.Route(
        TarvelonConstants::OPEN,
        test::ScriptedResponse::Ok(nlohmann::json{{"remote_config_json", logging}}.dump()));
    // Opened before the scene loads, so that the lines of start-up are checked as well.
    engine::LogCapture log;
    LoadFirstScene();
    TarvelonCore::Instance()->AddAdapters(push);
    Engine().Step(1.0f / 60.0f);
    ASSERT_FALSE(SdkReady());
    // Delivered while the SDK is not ready: the token has to be held, with no request sent yet,
    // and posted once later.
    FakeAndroidBridge::Deliver("SetDeviceToken", kToken);
    Engine().Step(1.0f / 60.0f);
    EXPECT_TRUE(backend.RequestsTo(TarvelonPushTarvelonManager::kRegisterPath).empty());
    ASSERT_TRUE(StepUntil([] { return !ReportsOf("tarvelon_send_device_token").empty(); }));
    const auto posts = backend.RequestsTo(TarvelonPushTarvelonManager::kRegisterPath);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(SignedBackend::Signed(posts[0]));
    EXPECT_EQ(RecordOf(posts[0]).at("device_token"), kToken);
    // The event does carry the token; the ban concerns log lines alone.
    EXPECT_EQ(ReportsOf("tarvelon_send_device_token")[0].parameters->stringVals[0].second, kToken);
    // These two lines prove that logging was on during the exchange; with an empty log the search
    // for the token below would pass without checking anything.
    EXPECT_TRUE(log.Contains("<SendDeviceToken> Status code: 200"));
    EXPECT_TRUE(log.Contains("<PUSH-TARVELON> SetDeviceToken is Called"));
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
    EXPECT_EQ(backend.badSignatures, 0);
}

}  // namespace
}  // namespace sdktest
