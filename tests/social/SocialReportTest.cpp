/*
 * Checks that ReportManager turns a player, team or message id into one opened page address, with
 * an encoded query and a token that names the player, user and game. Each report must also record
 * an event, which Events looks for both in the core's queue and among the requests already sent.
 * Remote switches choose the host and whether the page opens in a web view. An empty id opens
 * nothing and records a null-id event instead. The history of opened addresses is shared between
 * tests, so the fixture clears it before and after each one.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/crypto/Crypto.h"
#include "platform/net/OpenUrl.h"
#include "sdk/android/NullAndroidBridge.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/events/TarvelonRequestQueue.h"
#include "social/SocialTeamTestSupport.h"
#include "social/reports/ReportManager.h"

namespace socialtest {
namespace {

using nlohmann::json;

class SocialReportTest : public TeamFixture {
protected:
    void SetUp() override {
        TeamFixture::SetUp();
        engine::OpenUrl::ClearHistory();
        // The id "me-1" ends up in the token's social_id claim, so the player must be loaded
        // before a report is made.
        social.Answer("/player", test::ScriptedResponse::Ok(PlayerJson("me-1", "Me")));
        Social::Instance().Init(SocialConfig(TarvelonEnvironment::Production));
        ASSERT_TRUE(Await([] { return Social::Instance().Internal().IsInitialized(); }));
    }
    void TearDown() override {
        engine::OpenUrl::ClearHistory();
        TeamFixture::TearDown();
    }

    // The event types the core has queued or sent so far.
    std::vector<std::string> Events() const {
        // An event moves from the queue to the backend at a time the test doesn't control, so both
        // places are searched. One found in both would be listed twice, which the callers'
        // searches tolerate.
        std::vector<std::string> types;
        const auto collect = [&types](const std::string& data) {
            // With exceptions turned off, bad JSON gives a discarded value that is not an object,
            // so it is skipped instead of ending the test.
            const json record = json::parse(data, nullptr, false);
            if (record.is_object() && record.contains("type")) types.push_back(record["type"]);
        };
        // The cast gives null if the core uses another kind of queue; then just the sent requests
        // are searched.
        if (auto* queue =
                dynamic_cast<TarvelonRequestQueue*>(&TarvelonCore::Instance()->RequestQueue()))
            for (const TarvelonRequest& entry : queue->Queue()) collect(entry.data);
        for (const auto& request : backend.RequestsTo("/v3/event")) {
            // A sent body holds the record as a JSON string under "data", so it has to be parsed
            // twice.
            const json wrapper = json::parse(request.body, nullptr, false);
            if (wrapper.is_object() && wrapper.contains("data") && wrapper["data"].is_string())
                collect(wrapper["data"].get<std::string>());
        }
        return types;
    }

    static json TokenClaims(const std::string& url) {
        // 7 is the length of "&token=". Everything after it is taken, so the token must be the
        // last query parameter.
        const std::string token = url.substr(url.find("&token=") + 7);
        // Cuts out the part between the first and last dot. For "aa.bb.cc" the dots are at 2 and
        // 5, so it takes 5 - 2 - 1 = 2 characters from index 3, which is "bb".
        const std::string claims =
            token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1);
        // Claims that can't be decoded become a JSON null, on which the caller's at() throws and
        // so fails the test.
        return json::parse(engine::Crypto::FromBase64Url(claims).value_or("null"));
    }
};

TEST_F(SocialReportTest, EveryReportOpensThePageWithItsQueryAndToken) {
    struct Case {
        const char* name;
        std::function<void()> report;
        std::string query;
        const char* event;
        bool dev;
        bool webView;
    };
    // The queries pin the encoding: a space becomes + and & becomes %26, so "a b&c" is sent as
    // "a+b%26c". A message without a channel still sends an empty channel parameter.
    const std::vector<Case> cases = {
        {"player", [] { ReportManager::ReportPlayer("a b&c"); },
         "?target_social_id=a+b%26c&type=player&token=", "player_reported", false, false},
        {"team", [] { ReportManager::ReportTeam("t-1"); },
         "?team_id=t-1&type=team&token=", "team_reported", true, false},
        {"message_without_channel", [] { ReportManager::ReportMessage("m 1", std::nullopt); },
         "?message_id=m+1&channel=&type=message&token=", "message_reported", false, true},
        {"message", [] { ReportManager::ReportMessage("m1", std::string("team_t&1")); },
         "?message_id=m1&channel=team_t%261&type=message&token=", "message_reported", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are written for each case, so none inherits a value from the one before.
        SetRemote("tarvelon_report_dev_enabled", c.dev ? "true" : "false");
        SetRemote("tarvelon_report_webview_enabled", c.webView ? "true" : "false");
        engine::OpenUrl::ClearHistory();
        auto* bridge = dynamic_cast<NullAndroidBridge*>(TarvelonAndroid::Controller());
        // The bridge keeps its calls from earlier cases, so the check compares the growth of the
        // count. With another kind of controller the web view check is skipped.
        const std::size_t webViewsBefore = bridge ? bridge->CallsOf("openURLInWebView").size() : 0;
        c.report();

        const auto opened = engine::OpenUrl::History();
        ASSERT_EQ(opened.size(), 1u);
        const std::string& url = opened[0];
        const std::string host =
            c.dev ? TarvelonSettings::Get().devReportRoot : TarvelonSettings::Get().reportRoot;
        // rfind with position 0 returns 0 just when the address starts with the expected text. The
        // token's value follows that prefix and is checked separately through its claims.
        EXPECT_EQ(url.rfind(host + "/report_server/report" + c.query, 0), 0u) << url;
        const json claims = TokenClaims(url);
        EXPECT_EQ(claims.at("social_id"), "me-1");
        EXPECT_EQ(claims.at("iss"), TarvelonCore::Instance()->gameID);
        EXPECT_EQ(claims.at("sub"), TarvelonCore::Instance()->userId);
        if (bridge) {
            EXPECT_EQ(bridge->CallsOf("openURLInWebView").size() - webViewsBefore,
                      c.webView ? 1u : 0u);
        }
        const auto events = Events();
        EXPECT_NE(std::find(events.begin(), events.end(), c.event), events.end());
        // The token must not appear in any log line, even though the address holding it was
        // opened.
        const std::string token = url.substr(url.find("&token=") + 7);
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos);
    }
}

TEST_F(SocialReportTest, AnEmptyIdSendsTheNullIdEventAndOpensNothing) {
    ReportManager::ReportTeam("");
    ReportManager::ReportPlayer("");
    // A valid channel does not make up for the empty message id.
    ReportManager::ReportMessage("", std::string("team_1"));
    EXPECT_TRUE(engine::OpenUrl::History().empty());
    EXPECT_EQ(log.Count("<ReportManager> targetTeamId is null or empty"), 1);
    EXPECT_EQ(log.Count("<ReportManager> targetSocialId is null or empty"), 1);
    EXPECT_EQ(log.Count("<ReportManager> messageId is null or empty"), 1);
    const auto events = Events();
    for (const char* type :
         {"team_report_null_id", "player_report_null_id", "message_report_null_id"})
        EXPECT_NE(std::find(events.begin(), events.end(), type), events.end()) << type;
}

}  // namespace
}  // namespace socialtest
