/*
 * Sends one player post through the shared request layer to a scripted backend and checks which
 * callback hears the outcome, and with what code and text. The probe class folds its callbacks
 * into one Outcome, and the fixture waits until that outcome's kind leaves None before a test
 * reads it. The other tests look at the posted body, at the root chosen by the configured
 * environment, at sending without a core, and at two static helpers that need no fixture.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "social/core/GenericResponseOps.h"
#include "social/core/Player.h"
#include "social/core/SocialUtils.h"
#include "social/core/TeamRequests.h"
#include "social/SocialTestSupport.h"

namespace socialtest {
namespace {

using TarvelonSocial::Model::Player;
using nlohmann::json;

// What reached the caller of one request.
struct Outcome {
    // None means that no callback has run yet, which makes it the wait condition in SendAndWait.
    // NoData is the success callback with an empty optional, Error is a plain message, and Failed
    // is an answer that went through HandleErrorResponse.
    enum class Kind { None, Data, NoData, Error, Failed };
    Kind kind = Kind::None;
    std::optional<Player> player;
    std::string text;
    std::int64_t code = 0;
};

// A request class that routes one player post like every social operation.
class ProbeOps : public GenericResponseOps {
public:
    // The callbacks capture `out` by reference, so it has to stay alive until one of them has run.
    void Send(const std::string& url, Outcome& out) const {
        Post<Player>(
            url, PrepareBodyJson(TarvelonSocial::Model::PlayerRequest()), 0,
            [&out](const GenericResponse<Player>& answer) {
                HandleResponse<Player>(
                    &answer,
                    [&out](std::optional<Player> data) {
                        out.kind = data ? Outcome::Kind::Data : Outcome::Kind::NoData;
                        out.player = std::move(data);
                    },
                    [&out](const std::string& error) {
                        out.kind = Outcome::Kind::Error;
                        out.text = error;
                    });
            },
            [&out](const std::string& error) {
                out.kind = Outcome::Kind::Error;
                out.text = error;
            },
            [&out](const engine::WebResponse& failed) {
                // This is the one branch that sets `code`, so table rows of another kind expect 0.
                HandleErrorResponse(failed, [&out](std::int64_t code, const std::string& message) {
                    out.kind = Outcome::Kind::Failed;
                    out.code = code;
                    out.text = message;
                });
            });
    }
};

struct PathCase {
    const char* name;
    test::ScriptedResponse answer;
    Outcome::Kind kind;
    std::int64_t code;
    // An empty value matches any text, so rows that leave it empty rely on the separate check that
    // an Error has some text.
    std::string textStart;  // the outcome's text starts with it
};

class SocialRequestPathTest : public SocialFixture {
protected:
    // The callbacks write into the local `out`, so the wait for an outcome has to come before the
    // return.
    Outcome SendAndWait(const std::string& url) {
        Outcome out;
        ProbeOps().Send(url, out);
        EXPECT_TRUE(Await([&] { return out.kind != Outcome::Kind::None; })) << url;
        return out;
    }
};

// Status and body both decide the outcome. The same player record gives Data under Ok but NoData
// under 201, and a 204 goes to Error. A refusal without a body, or with a JSON null, has code 0,
// while one that cannot be read has code -1. That includes valid JSON whose error_code, 1e300,
// does not fit a 64-bit integer. A successful answer whose level is a string ends in Error, not in
// Failed.
TEST_F(SocialRequestPathTest, OutcomesReachTheirOwnCallbacks) {
    const std::vector<PathCase> cases = {
        {"record", test::ScriptedResponse::Ok(PlayerJson("s-1", "Ann")), Outcome::Kind::Data, 0,
         ""},
        {"created_with_body", test::ScriptedResponse::Status(201, PlayerJson("s-1", "Ann")),
         Outcome::Kind::NoData, 0, ""},
        {"no_content", test::ScriptedResponse::Status(204), Outcome::Kind::Error, 0,
         "Unexpected response status 204"},
        {"error_record",
         test::ScriptedResponse::Status(400, R"({"error_code":4002,"msg":"Team is full"})"),
         Outcome::Kind::Failed, 4002, "Team is full"},
        {"error_without_body", test::ScriptedResponse::Status(500), Outcome::Kind::Failed, 0,
         "Error code is null"},
        {"error_null_body", test::ScriptedResponse::Status(500, "null"), Outcome::Kind::Failed, 0,
         "Error code is null"},
        {"error_not_json", test::ScriptedResponse::Status(502, "<html>bad gateway</html>"),
         Outcome::Kind::Failed, -1, "Error parsing response, error: "},
        {"error_code_out_of_range",
         test::ScriptedResponse::Status(400, R"({"error_code":1e300,"msg":"x"})"),
         Outcome::Kind::Failed, -1, "Error parsing response, error: "},
        {"record_not_a_player", test::ScriptedResponse::Ok(R"({"level":"high"})"),
         Outcome::Kind::Error, 0, ""},
        {"dropped", test::ScriptedResponse::DropConnection(), Outcome::Kind::Error, 0, ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows use one fixture, so this replaces the answer that the previous row left on the
        // path.
        social.Answer("/player", c.answer);
        const Outcome out = SendAndWait(SocialConst::Get().PlayerEp);
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.code, c.code);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(out.text.rfind(c.textStart, 0), 0u) << out.text;
        if (c.kind == Outcome::Kind::Data) {
            ASSERT_TRUE(out.player);
            EXPECT_EQ(out.player->socialId, "s-1");
            EXPECT_EQ(out.player->level, 7);
        }
        if (c.kind == Outcome::Kind::Error) {
            EXPECT_FALSE(out.text.empty());
        }
    }
    // The count covers the whole loop, so posts that were refused or dropped must have been signed
    // correctly too.
    EXPECT_EQ(social.BadSignatures(), 0);
}

TEST_F(SocialRequestPathTest, RefusedPortIsAConnectionError) {
    test::FakeSocialBackend gone{sdktest::kGameId, sdktest::kSecret};
    const std::string url = gone.Root() + "/proxy/api/v1/player";
    // The URL is built while the backend still runs, and stopping it afterwards leaves a
    // well-formed address with nobody listening. The failure then carries no HTTP answer and must
    // arrive as Error, not as Failed.
    gone.server.Stop();
    const Outcome out = SendAndWait(url);
    EXPECT_EQ(out.kind, Outcome::Kind::Error);
    EXPECT_FALSE(out.text.empty());
}

TEST_F(SocialRequestPathTest, BodiesAreSignedEnvelopesWithARequestId) {
    social.Answer("/player", test::ScriptedResponse::Ok(PlayerJson("s-1", "Ann")));
    SendAndWait(SocialConst::Get().PlayerEp);
    const auto requests = social.RequestsTo("/player");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_TRUE(social.Signed(requests[0]));
    const json body = json::parse(requests[0].body);
    ASSERT_TRUE(body.at("request_id").is_number_integer());
    // The id has to be a JSON integer above zero; a number sent as a string would fail the
    // assertion before.
    EXPECT_GT(body["request_id"].get<std::int64_t>(), 0);
    EXPECT_EQ(body.at("platform"), "android");
    EXPECT_EQ(body.at("session_id"), TarvelonCore::Instance()->GetCurrentSession().start_time);
}

// `ops` is created before the configuration changes and still reports the new environment, so the
// choice is made at each call and not stored at construction.
TEST_F(SocialRequestPathTest, DevelopmentConfigurationSendsToTheDevRootOnTheSamePath) {
    social.Answer("/player", test::ScriptedResponse::Status(500));
    devSocial.Answer("/player", test::ScriptedResponse::Status(500));
    ProbeOps ops;
    EXPECT_TRUE(ops.IsProductionEnvironment());
    Social::Instance().Init(SocialConfig(TarvelonEnvironment::Development));
    EXPECT_FALSE(ops.IsProductionEnvironment());
    // Init posts to the player path by itself. Letting that finish first makes the count below
    // exact: one request from Init and one from the probe give 2.
    Await([&] { return !Social::Instance().Internal().IsFetching(); });
    SendAndWait(ops.Endpoints().PlayerEp);
    EXPECT_EQ(social.RequestsTo("/player").size(), 0u);
    EXPECT_EQ(devSocial.RequestsTo("/player").size(), 2u);

    const SocialEndpoints& prod = SocialConst::Get();
    const SocialEndpoints& dev = SocialConstDev::Get();
    EXPECT_EQ(prod.TeamWarAddScoreEp, social.Root() + "/proxy/api/v1/team_war/add_score");
    EXPECT_EQ(dev.TeamWarAddScoreEp, devSocial.Root() + "/proxy/api/v1/team_war/add_score");
    EXPECT_EQ(prod.HealthCheckEp, social.Root());
    EXPECT_EQ(prod.ChatEp, "ws://127.0.0.1:1/chat_server/api/v1");
    EXPECT_EQ(dev.ChatEp, "ws://127.0.0.1:2/chat_server/api/v1");
    EXPECT_EQ(prod.ReportURL, TarvelonSettings::Get().liveOpsRoot + "/social");
    EXPECT_EQ(dev.ReportURL, TarvelonSettings::Get().devLiveOpsRoot + "/social");
}

TEST_F(SocialRequestPathTest, WithoutACoreARequestReportsAnError) {
    StopEngine();
    ASSERT_EQ(TarvelonCore::Instance(), nullptr);
    Outcome out;
    // Send is called without a wait because the error must already be set when it returns.
    ProbeOps().Send(SocialConst::Get().PlayerEp, out);
    EXPECT_EQ(out.kind, Outcome::Kind::Error);
    EXPECT_EQ(out.text, GenericResponseOps::NoCoreError);
    StartEngine();
}

TEST(SocialRequestPathHelpers, PlaceholdersAreFilledWithOneEscapedPathSegment) {
    EXPECT_EQ(SocialUtils::FillPathPlaceholder("/player/{socialId}/detail", "{socialId}", "a/b c"),
              "/player/a%2Fb%20c/detail");
    // Each occurrence is filled. The value here equals the placeholder itself, and its escaped
    // braces keep the inserted text from being taken for another placeholder.
    EXPECT_EQ(SocialUtils::FillPathPlaceholder("/x/{id}/{id}", "{id}", "{id}"),
              "/x/%7Bid%7D/%7Bid%7D");
    // Dot segments would be folded away by the client: they go fully escaped.
    EXPECT_EQ(SocialUtils::FillPathPlaceholder("/x/{id}/y", "{id}", ".."), "/x/%2E%2E/y");
    EXPECT_EQ(SocialUtils::FillPathPlaceholder("/x/{id}/y", "{id}", "."), "/x/%2E/y");
}

// A null answer must take the error callback; the success callback fails the test if it is run.
TEST(SocialRequestPathHelpers, HandleResponseWithoutAnAnswer) {
    std::string error;
    GenericResponseOps::HandleResponse<Player>(
        nullptr, [](std::optional<Player>) { FAIL(); }, [&](const std::string& e) { error = e; });
    EXPECT_EQ(error, "Response is null");
}

}  // namespace
}  // namespace socialtest
