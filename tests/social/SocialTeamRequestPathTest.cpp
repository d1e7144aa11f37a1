/*
 * Checks that each listed team operation posts the right record to the right endpoint, and how its
 * task ends. One table describes the operations and is run against the production backend and
 * again against the development one, each time making sure that the other backend hears nothing.
 * The remaining tests follow single requests through success, refusal, unreadable answers,
 * time-out and failure before sending. The health check is tested apart, because it is a plain GET
 * whose problems turn into false.
 */
#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/async/CancellationToken.h"
#include "sdk/events/MetaDataUtils.h"
#include "social/SocialTeamTestSupport.h"
#include "social/teams/TeamApi.h"
#include "social/teams/TeamService.h"

namespace socialtest {
namespace {

namespace M = TarvelonSocial::Model;
using nlohmann::json;

// Turns a task into a wait condition that is true only after success. A faulted task never meets
// it, so the wait in RunTable runs out and the row fails.
template <class T>
std::function<bool()> Finished(engine::Task<T> task) {
    return [task] { return task.IsCompleted() && !task.Exception(); };
}

struct OperationCase {
    const char* name;
    const char* apiPath;
    // Works in two stages: calling it sends the request and returns the condition to poll. The
    // delay lets RunTable script the answer and count earlier requests before anything is sent.
    std::function<std::function<bool()>()> start;
    json members;                     // each must be in the body, same value and kind
    std::vector<const char*> absent;  // keys the body must not hold
};

// The lambdas may run after this function has returned, because the only thing they capture is a
// reference to the shared API object. An absent and an empty search text both expect the
// suggestion endpoint, while " Chefs & Co " must arrive with its outer spaces. The values 1LL <<
// 33 and 1LL << 40 are too big for 32 bits: cut down, both would become 0, so the rows show that
// scores and stats stay 64-bit. The phase ranking without a team must leave out the key, not send
// null.
std::vector<OperationCase> EveryOperation() {
    TeamApi& api = TeamApi::Instance();
    return {
        {"suggest_none",
         "/team/suggest",
         [&] { return Finished(api.ListTeamsAsync(std::nullopt)); },
         {{"level", 12}},
         {"search"}},
        {"suggest_empty",
         "/team/suggest",
         [&] { return Finished(api.ListTeamsAsync("")); },
         {{"level", 12}},
         {"search"}},
        {"search",
         "/team/search",
         [&] { return Finished(api.ListTeamsAsync(" Chefs & Co ")); },
         {{"search", " Chefs & Co "}},
         {"level"}},
        {"player", "/player", [&] { return Finished(api.GetPlayerAsync()); }, json::object(), {}},
        {"detail",
         "/team/detail",
         [&] { return Finished(api.GetTeamAsync("t1")); },
         {{"team_id", "t1"}},
         {}},
        {"create",
         "/team/create",
         [&] { return Finished(api.CreateTeamAsync("Name", "Desc", 30, 5, 1, 7)); },
         {{"name", "Name"},
          {"description", "Desc"},
          {"capacity", 30},
          {"required_level", 5},
          {"team_type", 1},
          {"badge", 7}},
         {}},
        {"join",
         "/team/join",
         [&] { return Finished(api.JoinTeamAsync("t1")); },
         {{"team_id", "t1"}},
         {}},
        {"leave",
         "/team/leave",
         [&] { return Finished(api.LeaveTeamAsync()); },
         json::object(),
         {}},
        {"update",
         "/team/update",
         [&] { return Finished(api.UpdateTeamAsync("Name", 40, 6, 0, "Desc", 2)); },
         {{"name", "Name"},
          {"capacity", 40},
          {"required_level", 6},
          {"team_type", 0},
          {"description", "Desc"},
          {"badge", 2}},
         {}},
        {"promote",
         "/team/promote_member",
         [&] { return Finished(api.PromoteMemberAsync("s2")); },
         {{"target_social_id", "s2"}},
         {}},
        {"demote",
         "/team/demote_member",
         [&] { return Finished(api.DemoteMemberAsync("s2")); },
         {{"target_social_id", "s2"}},
         {}},
        {"kick",
         "/team/kick_member",
         [&] { return Finished(api.KickMemberAsync("s2")); },
         {{"target_social_id", "s2"}},
         {}},
        {"join_requests",
         "/team/join_requests",
         [&] { return Finished(api.GetJoinRequestsAsync()); },
         json::object(),
         {}},
        {"player_join_requests",
         "/team/player_join_requests",
         [&] { return Finished(api.GetPlayerJoinRequestsAsync()); },
         json::object(),
         {}},
        {"accept",
         "/team/accept",
         [&] { return Finished(api.AcceptJoinRequestAsync("s2")); },
         {{"target_social_id", "s2"}},
         {}},
        {"reject",
         "/team/reject",
         [&] { return Finished(api.RejectJoinRequestAsync("s2")); },
         {{"target_social_id", "s2"}},
         {}},
        {"increment_stat",
         "/team/stat/increment",
         [&] { return Finished(api.IncrementStat(3, "wins")); },
         {{"incr_val", 3}, {"stat_meta_id", "wins"}},
         {}},
        {"team_stat",
         "/team/update_stat",
         [&] { return Finished(api.UpdateTeamStat("wins", M::StatOp::Set, 1LL << 40)); },
         {{"stat_meta_id", "wins"}, {"op", "set"}, {"val", 1LL << 40}},
         {}},
        {"player_stat",
         "/player/update_stat",
         [&] { return Finished(api.UpdatePlayerStat("wins", M::StatOp::Incr, 2)); },
         {{"stat_meta_id", "wins"}, {"op", "incr"}, {"val", 2}},
         {}},
        {"team_top_stat",
         "/team/top_stat",
         [&] { return Finished(api.GetTeamTopStatAsync("wins", 10)); },
         {{"stat_meta_id", "wins"}, {"limit", 10}},
         {}},
        {"player_top_stat",
         "/player/top_stat",
         [&] { return Finished(api.GetPlayerTopStatAsync("wins", 10)); },
         {{"stat_meta_id", "wins"}, {"limit", 10}},
         {}},
        {"coop",
         "/team_coop_event",
         [&] { return Finished(api.GetTeamCoopEventAsync(4)); },
         {{"coop_event_id", 4}},
         {}},
        {"coop_increment",
         "/team_coop_event/increment",
         [&] { return Finished(api.IncrementTeamCoopEventAsync(4, 250)); },
         {{"coop_event_id", 4}, {"score", 250}},
         {}},
        {"coop_claimed",
         "/team_coop_event/set_claimed",
         [&] { return Finished(api.SetTeamCoopEventClaimedAsync(4, 2, 9)); },
         {{"coop_event_id", 4}, {"reward_id", 2}, {"schedule_id", 9}},
         {}},
        {"coop_rewards",
         "/team_coop_event/check_rewards",
         [&] { return Finished(api.CheckTeamCoopEventRewardsAsync()); },
         json::object(),
         {}},
        {"war_state",
         "/team_war/state",
         [&] { return Finished(api.GetWarStateAsync("w1")); },
         {{"team_war_id", "w1"}},
         {}},
        {"war_ranking",
         "/team_war/ranking",
         [&] { return Finished(api.GetWarRankingAsync("w1", "t1")); },
         {{"team_war_id", "w1"}, {"team_id", "t1"}},
         {}},
        {"war_phase_ranking",
         "/team_war/phase_ranking",
         [&] { return Finished(api.GetWarPhaseRankingAsync("w1", 2, std::nullopt)); },
         {{"team_war_id", "w1"}, {"phase", 2}},
         {"team_id"}},
        {"war_add_score",
         "/team_war/add_score",
         [&] { return Finished(api.AddWarScoreAsync("w1", 1LL << 33, 3)); },
         {{"team_war_id", "w1"}, {"score", 1LL << 33}, {"phase", 3}},
         {}},
    };
}

class SocialTeamRequestPathTest : public TeamFixture {
protected:
    void SetUp() override {
        TeamFixture::SetUp();
        // The two suggestion rows expect this level in their bodies. It is stored after the base
        // SetUp, which prepares the fixture first.
        MetaDataUtils::SetToPrefs<std::int32_t>(MetaDataKeys::CurrentLevel, 12);
    }

    // Sends every operation and checks what `backend` received.
    void RunTable(test::FakeSocialBackend& backend, test::FakeSocialBackend& other) {
        for (const OperationCase& c : EveryOperation()) {
            SCOPED_TRACE(c.name);
            // An answer with an empty body must count as success for each operation in the table,
            // since the condition polled below accepts no exception.
            backend.Answer(c.apiPath, test::ScriptedResponse::Ok(""));
            // The two suggestion rows share one path, so the second finds a request already
            // recorded. Counting from here makes each row check its own: the first goes from 0 to
            // 1, the second from 1 to 2.
            const std::size_t before = backend.RequestsTo(c.apiPath).size();
            const std::function<bool()> done = c.start();
            ASSERT_TRUE(Await(done));
            const auto requests = backend.RequestsTo(c.apiPath);
            ASSERT_EQ(requests.size(), before + 1);
            EXPECT_TRUE(backend.Signed(requests.back()));
            // This is an absolute count: the other backend must not have had a single request on
            // this path since the test began.
            EXPECT_EQ(other.RequestsTo(c.apiPath).size(), 0u);
            const json body = json::parse(requests.back().body);
            EXPECT_TRUE(body.contains("request_id"));
            // Rows with an empty object skip this loop, so for them only the path, the signature
            // and the request id are checked.
            for (const auto& [key, value] : c.members.items()) {
                ASSERT_TRUE(body.contains(key)) << key;
                EXPECT_EQ(body[key], value) << key;
                EXPECT_EQ(body[key].is_string(), value.is_string()) << key;
                // The JSON library treats 4 and 4.0 as equal, so comparing values alone would let
                // an integer be sent as a floating-point number.
                EXPECT_EQ(body[key].is_number_integer(), value.is_number_integer()) << key;
            }
            for (const char* key : c.absent) EXPECT_FALSE(body.contains(key)) << key;
        }
    }
};

TEST_F(SocialTeamRequestPathTest, EveryOperationPostsItsRecordToItsEndpoint) {
    RunTable(social, devSocial);
}

// The same table with the backends swapped: now the production backend is the one that must stay
// silent.
TEST_F(SocialTeamRequestPathTest, DevelopmentSendsEveryOperationToTheDevTable) {
    Social::Instance().Internal().SetSocialConfig(SocialConfig(TarvelonEnvironment::Development));
    RunTable(devSocial, social);
}

TEST_F(SocialTeamRequestPathTest, TheRequestLeavesBeforeTheTaskIsAwaited) {
    social.Answer("/team/leave", test::ScriptedResponse::Ok(""));
    { TeamApi::Instance().LeaveTeamAsync(); }  // dropped at once
    // The task is already gone here, so the request can arrive only if the call itself sends it
    // and dropping the task does not cancel it.
    EXPECT_TRUE(Await([&] { return social.RequestsTo("/team/leave").size() == 1; }));
}

TEST_F(SocialTeamRequestPathTest, OutcomesOfTheRequestPath) {
    const std::string conflict = R"({"error_code":1002,"msg":"Name already taken"})";
    // A 201 with a body delivers its record on this path, unlike the generic player post, where
    // the same status gives no data.
    social.Answer("/team/create", test::ScriptedResponse::Status(201, TeamJson("t9", 0)));
    auto created = TeamApi::Instance().CreateTeamAsync("N", "D", 30, 1, 0, 1);
    ASSERT_TRUE(AwaitTask(created));
    ASSERT_TRUE(created.Result());
    EXPECT_EQ(created.Result()->TeamId, "t9");

    social.Answer("/team/create", test::ScriptedResponse::Ok(""));
    auto empty = TeamApi::Instance().CreateTeamAsync("N", "D", 30, 1, 0, 1);
    ASSERT_TRUE(AwaitTask(empty));
    // An empty body on success gives an empty optional and not an exception, so callers must check
    // it before reading the team.
    EXPECT_FALSE(empty.Result());

    social.Answer("/team/create", test::ScriptedResponse::Status(409, conflict));
    auto refused = TeamApi::Instance().CreateTeamAsync("N", "D", 30, 1, 0, 1);
    ASSERT_TRUE(AwaitTask(refused));
    std::exception_ptr keep;
    // The exception carries the server's message and code next to the HTTP status and the raw
    // body, so a caller can tell one conflict from another.
    const auto* error = FailureAs<TeamOperationException>(refused, keep);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->what(), "Name already taken");
    EXPECT_EQ(error->ErrorCode, 1002);
    EXPECT_EQ(error->HttpStatus, 409);
    EXPECT_EQ(error->Body, conflict);

    social.Answer("/team/create", test::ScriptedResponse::Status(500, "<html>oops</html>"));
    auto broken = TeamApi::Instance().CreateTeamAsync("N", "D", 30, 1, 0, 1);
    ASSERT_TRUE(AwaitTask(broken));
    error = FailureAs<TeamOperationException>(broken, keep);
    ASSERT_NE(error, nullptr);
    // When the body is not JSON the code becomes -1 and the text describes the parse error, but
    // the real status of 500 is kept.
    EXPECT_EQ(error->ErrorCode, -1);
    EXPECT_EQ(std::string(error->what()).rfind("Error parsing response, error: ", 0), 0u);
    EXPECT_EQ(error->HttpStatus, 500);
    // Failures that come through the task are not the API layer's to log.
    EXPECT_EQ(log.Count("<TeamApi>"), 0);
}

TEST_F(SocialTeamRequestPathTest, ARequestGivesUpAfterTheRemoteTimeOut) {
    // The time-out is taken from a remote value stored as text. It is set before the call, so that
    // this request uses it and the test need not wait for the default.
    SetRemote("team_base_timeout", "1");
    social.Answer("/team/detail", test::ScriptedResponse::NeverAnswer());
    auto task = TeamApi::Instance().GetTeamAsync("t1");
    ASSERT_TRUE(AwaitTask(task));
    std::exception_ptr keep;
    const auto* error = FailureAs<TeamOperationException>(task, keep);
    ASSERT_NE(error, nullptr);
    // No answer arrived, so status and code both stay 0 and only the text describes the failure. A
    // status of 0 thus tells a lost request from a refused one.
    EXPECT_EQ(error->HttpStatus, 0);
    EXPECT_EQ(error->ErrorCode, 0);
    EXPECT_FALSE(std::string(error->what()).empty());
}

TEST_F(SocialTeamRequestPathTest, HealthCheckIsAnUnsignedGetThatNeverFails) {
    // The route handler reads this while the test changes it between calls, so one route can give
    // both answers. Being atomic, it may be read and written from different threads.
    std::atomic<int> status{200};
    social.server.Route("GET", "/", [&status](const test::RecordedRequest&) {
        return status == 200 ? test::ScriptedResponse::Ok("up", "text/plain")
                             : test::ScriptedResponse::Status(status);
    });
    auto healthy = TeamApi::Instance().IsServerHealthyAsync();
    ASSERT_TRUE(AwaitTask(healthy));
    EXPECT_TRUE(healthy.Result());
    EXPECT_TRUE(log.Contains("<TEAM> Server is healthy: up"));
    // The latest recorded request belongs to the health check just awaited. It goes to the
    // backend's root, and unlike the team posts it is a GET without a valid signature.
    const auto requests = social.server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().method, "GET");
    EXPECT_FALSE(social.Signed(requests.back()));

    status = 503;
    auto unavailable = TeamApi::Instance().IsServerHealthyAsync();
    ASSERT_TRUE(AwaitTask(unavailable));
    EXPECT_FALSE(unavailable.Result());
    // An answer with a bad status and an exception inside the check both give false; only their
    // different log lines tell them apart.
    EXPECT_TRUE(log.Contains("<TEAM> Server health check failed: "));

    engine::CancellationTokenSource canceled;
    // The token is canceled before the call, so the check fails on its exception path without
    // depending on timing.
    canceled.Cancel();
    auto failedAwait = TeamApi::Instance().IsServerHealthyAsync(canceled.Token());
    ASSERT_TRUE(AwaitTask(failedAwait));
    EXPECT_FALSE(failedAwait.Result());
    EXPECT_TRUE(log.Contains("<TEAM> Health check exception: "));

    // With nobody listening, the service wrapper must still complete with false and not with a
    // faulted task.
    social.server.Stop();
    auto refused = TeamService::IsServerHealthyAsync();
    ASSERT_TRUE(AwaitTask(refused));
    EXPECT_FALSE(refused.Result());
}

TEST_F(SocialTeamRequestPathTest, ABuildFailureIsLoggedOnceAndThrownFromTheCall) {
    // The cast makes an operation value that has no name to send. The body cannot be built, and
    // the exception leaves the call directly, before there is a task to carry it.
    EXPECT_THROW(TeamApi::Instance().UpdateTeamStat("wins", static_cast<M::StatOp>(2), 1),
                 std::out_of_range);
    EXPECT_EQ(log.Count("<TeamApi> Error updating team stat: "), 1);

    // Clearing the log lets the counts below start from zero and cover only the service call.
    log.Clear();
    auto task = TeamService::UpdateTeamStatAsync("wins", static_cast<M::StatOp>(2), 1);
    // No waiting is needed: the service catches the exception and returns a task that is already
    // finished. The caller sees one kind of failure, a TeamOperationException with the service's
    // own text in place of the out_of_range.
    ASSERT_TRUE(task.IsCompleted());
    std::exception_ptr keep;
    const auto* error = FailureAs<TeamOperationException>(task, keep);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->what(), "Failed to update team stat");
    // Both layers log the failure here, each exactly once, because the exception passed through
    // both of them.
    EXPECT_EQ(log.Count("<TeamApi> Error updating team stat: "), 1);
    EXPECT_EQ(log.Count("<TeamService> Error updating team stat: "), 1);
    // Neither attempt reached the backend, since building the body comes before sending.
    EXPECT_TRUE(social.RequestsTo("/team/update_stat").empty());
}

}  // namespace
}  // namespace socialtest
