/*
 * Sends the requests of TournamentOps to a scripted server and checks both what goes over the wire
 * and which callback hears the outcome. List, join and match requests split into an answer and an
 * error, collected by Heard. Score requests have a third callback that gets the raw web response,
 * so that the caller can judge an error status itself. Which success statuses count as an answer
 * differs between requests, and the tests pin this down. The health check stands apart: a plain
 * GET of the server root, judged by its status.
 */
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "social/SocialTournamentTestSupport.h"
#include "social/tournaments/TournamentOps.h"

namespace socialtest {
namespace {

using namespace TarvelonSocial::Model;
using nlohmann::json;
namespace path = tournamentpath;

// What one request handed its caller.
template <class T>
struct Heard {
    // Both stay empty until a callback runs. The callbacks hold the address of this object, so it
    // must stay in place until the request is done, and each request needs a new one because Done
    // stays true after the first outcome.
    std::optional<GenericResponse<T>> answer;
    std::optional<std::string> error;
    // Tests that a callback ran, not that it brought text: an empty error message also ends the
    // wait.
    bool Done() const { return answer || error; }

    TournamentOps::AnswerCallback<T> OnAnswer() {
        return [this](const GenericResponse<T>& a) { answer = a; };
    }
    TournamentOps::ErrorCallback OnError() {
        return [this](const std::string& e) { error = e; };
    }
};

class SocialTournamentOpsTest : public TournamentFixture {
protected:
    // The ASSERT leaves this helper but not the calling test, so callers still check that the
    // answer or error they expect is there before reading it.
    template <class T>
    void Wait(const Heard<T>& heard) {
        ASSERT_TRUE(Await([&] { return heard.Done(); }));
    }

    TournamentOps ops;
};

TEST_F(SocialTournamentOpsTest, ListAnsweredCreatedReachesTheAnswerOtherStatusesTheError) {
    struct Case {
        const char* name;
        test::ScriptedResponse response;
        long status;              // 0: an error is heard
        std::string errorPrefix;  // of the error heard
    };
    const std::string list = ListJson(1000, json::array({Run(1, 2, 900, 1100, State::Running)}));
    // An answer needs status 200 or 201. 202 is treated as an error although it carries the same
    // valid list. Failures with a response are worded from the code and message in the body, and a
    // body without a code gives code 0.
    const std::vector<Case> cases = {
        {"ok", test::ScriptedResponse::Ok(list), 200, ""},
        {"created", test::ScriptedResponse::Status(201, list), 201, ""},
        {"accepted", test::ScriptedResponse::Status(202, list), 0,
         "Unexpected response status 202"},
        {"error_record",
         test::ScriptedResponse::Status(400, R"({"error_code":4001,"msg":"Bad segment"})"), 0,
         "Error 4001: Bad segment"},
        {"error_without_body", test::ScriptedResponse::Status(500), 0,
         "Error 0: Error code is null"},
        {"dropped", test::ScriptedResponse::DropConnection(), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        social.Answer(path::All, c.response);
        Heard<TournamentsResponse> heard;
        ops.GetTournaments(heard.OnAnswer(), heard.OnError());
        Wait(heard);
        if (c.status != 0) {
            ASSERT_TRUE(heard.answer);
            EXPECT_EQ(heard.answer->responseCode, c.status);
            ASSERT_TRUE(heard.answer->data);
            EXPECT_EQ(heard.answer->data->serverTime, 1000);
            ASSERT_EQ(heard.answer->data->tournaments.size(), 1u);
            // The full comparison shows that id, schedule, times and state each land in their own
            // field.
            EXPECT_EQ(heard.answer->data->tournaments[0], RunData(1, 2, 900, 1100, State::Running));
        } else {
            ASSERT_TRUE(heard.error);
            // Needed for the dropped connection: its prefix is empty, so the check below would
            // hold for whatever text arrives.
            EXPECT_FALSE(heard.error->empty());
            // Searching backwards from position 0 can match at the very start or not at all, so a
            // result of 0 means the text begins with the prefix.
            EXPECT_EQ(heard.error->rfind(c.errorPrefix, 0), 0u) << *heard.error;
        }
    }
}

TEST_F(SocialTournamentOpsTest, RefusedJoinReportsTheBackendsCodeAndMessage) {
    // Status and code differ on purpose: the error must name 4003 from the body, not 403.
    social.Answer(path::Join, test::ScriptedResponse::Status(
                                  403, R"({"error_code":4003,"msg":"Tournament is over"})"));
    Heard<TournamentJoinResponse> heard;
    // Three different numbers, so that two swapped ids would show up in the body checked below.
    ops.JoinTournament(4, 9, 2, heard.OnAnswer(), heard.OnError());
    Wait(heard);
    ASSERT_TRUE(heard.error);
    EXPECT_EQ(*heard.error, "Error 4003: Tournament is over");

    const auto sent = social.RequestsTo(path::Join);
    ASSERT_EQ(sent.size(), 1u);
    const json body = json::parse(sent[0].body);
    EXPECT_EQ(body.at("tournament_id"), 4);
    EXPECT_EQ(body.at("schedule_id"), 9);
    EXPECT_EQ(body.at("segment_id"), 2);
    // The value is new for the caller and can't be predicted, so its type is all that is checked.
    // List requests carry no such field.
    EXPECT_TRUE(body.at("request_id").is_number_integer());
}

TEST_F(SocialTournamentOpsTest, MatchListsAndJoinedEntriesAreRead) {
    social.Answer(path::ListMatches, test::ScriptedResponse::Ok("[]"));
    Heard<TournamentMatchList> empty;
    ops.ListMatches(1, 2, empty.OnAnswer(), empty.OnError());
    Wait(empty);
    // An empty array is still data: the answer must hold an empty list, not a missing one.
    ASSERT_TRUE(empty.answer && empty.answer->data);
    EXPECT_TRUE(empty.answer->data->empty());

    // In this JSON notation a list of pairs that start with a string becomes an object and other
    // lists become arrays. The additional braces around the score update therefore make
    // score_updates an array holding one object.
    const json match = {{"game_id", 5},
                        {"tournament_id", 1},
                        {"schedule_id", 2},
                        {"metadata", "m"},
                        {"created_at", "2026-12-01"},
                        {"score_updates",
                         {{{"score", 40},
                           {"social_id", "s-1"},
                           {"player_info", {{"player_name", "Ann"}, {"level", 3}}}}}}};
    social.Answer(path::ListMatches, test::ScriptedResponse::Ok(json::array({match}).dump()));
    Heard<TournamentMatchList> one;
    ops.ListMatches(1, 2, one.OnAnswer(), one.OnError());
    Wait(one);
    ASSERT_TRUE(one.answer && one.answer->data);
    ASSERT_EQ(one.answer->data->size(), 1u);
    const TournamentMatchItem& item = one.answer->data->front();
    EXPECT_EQ(item.gameId, 5);
    ASSERT_EQ(item.scoreUpdates.size(), 1u);
    EXPECT_EQ(item.scoreUpdates[0].score, 40);
    EXPECT_EQ(item.scoreUpdates[0].playerInfo.playerName, "Ann");
    EXPECT_EQ(item.scoreUpdates[0].playerInfo.level, 3);

    // Joined runs arrive with their id under either of two names. The first entry has just "id"
    // and reads as 7. The second has both, and "tournament_id" wins: 8, not 99.
    social.Answer(path::Mine, test::ScriptedResponse::Ok(RunsJson(json::array(
                                  {{{"id", 7}, {"schedule_id", 3}},
                                   {{"tournament_id", 8}, {"id", 99}, {"schedule_id", 4}}}))));
    Heard<MyTournamentsResponse> joined;
    ops.GetMyTournaments(joined.OnAnswer(), joined.OnError());
    Wait(joined);
    ASSERT_TRUE(joined.answer && joined.answer->data);
    const std::vector<TournamentAndScheduleId> expected = {{7, 3}, {8, 4}};
    EXPECT_EQ(joined.answer->data->tournaments, expected);
    // Written back under its own name only.
    EXPECT_EQ(json(TournamentAndScheduleId{7, 3}),
              json({{"tournament_id", 7}, {"schedule_id", 3}}));
}

TEST_F(SocialTournamentOpsTest, ListBodiesCarryTheUserIdAndNoRequestId) {
    // The content of the answers doesn't matter here, so an empty object will do for the three
    // lists.
    for (const char* list : {path::All, path::Mine, path::Results})
        social.Answer(list, test::ScriptedResponse::Ok("{}"));
    Heard<TournamentsResponse> all;
    Heard<MyTournamentsResponse> mine;
    Heard<MyTournamentResultsResponse> results;
    // The three requests are started together, so each needs its own Heard and the wait covers
    // them all.
    ops.GetTournaments(all.OnAnswer(), all.OnError());
    ops.GetMyTournaments(mine.OnAnswer(), mine.OnError());
    ops.GetMyTournamentResults(results.OnAnswer(), results.OnError());
    ASSERT_TRUE(Await([&] { return all.Done() && mine.Done() && results.Done(); }));
    for (const char* list : {path::All, path::Mine, path::Results}) {
        SCOPED_TRACE(list);
        const auto sent = social.RequestsTo(list);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_TRUE(social.Signed(sent[0]));
        const json body = json::parse(sent[0].body);
        EXPECT_FALSE(body.contains("request_id"));
        // Has to stop the test: the body is const, and reading a missing key of a const object
        // with square brackets is undefined.
        ASSERT_TRUE(body.contains("tarvelon_id"));
        // The same user id travels under two names, and both must be filled.
        EXPECT_EQ(body["tarvelon_id"], body.at("user_id"));
        EXPECT_EQ(body.at("tarvelon_id"), TarvelonCore::Instance()->userId);
        EXPECT_EQ(body.at("session_id"), TarvelonCore::Instance()->GetCurrentSession().start_time);
    }
}

TEST_F(SocialTournamentOpsTest, ScoreBodiesAndTheirRawOutcomes) {
    social.Answer(path::Scores,
                  test::ScriptedResponse::Status(409, R"({"error_code":4004,"msg":"Ended"})"));
    std::optional<engine::WebResponse> failed;
    // The server did answer, so the 409 goes to the last callback as it came. The error callback
    // must stay silent, or the caller would handle one failure twice.
    ops.AddScores(
        3, 4, {{12, 1700000000, false}, {5, 1700000060, false}}, 5,
        [](const GenericResponse<TournamentBulkAddScoresResponse>&) { FAIL(); },
        [](const std::string& e) { FAIL() << e; },
        [&](const engine::WebResponse& r) { failed = r; });
    ASSERT_TRUE(Await([&] { return failed.has_value(); }));
    EXPECT_EQ(failed->status, 409);

    const json body = json::parse(social.RequestsTo(path::Scores).at(0).body);
    // Scores kept offline are sent with their own dates and marked as not online, in the order
    // given.
    EXPECT_EQ(body.at("player_scores"),
              json::parse(R"([{"score":12,"date":1700000000,"online":false},
                              {"score":5,"date":1700000060,"online":false}])"));

    // 202 counts as success for a score, while the tournament list above reports it as an error.
    social.Answer(path::Score, test::ScriptedResponse::Status(202, R"({"added_score":9})"));
    std::optional<GenericResponse<TournamentAddScoreResponse>> answer;
    // The score comes first here, then the two ids; AddScores takes the ids first. The single
    // score goes out marked as online.
    ops.AddScore(
        9, 3, 4, 5, [&](const GenericResponse<TournamentAddScoreResponse>& a) { answer = a; },
        [](const std::string& e) { FAIL() << e; }, [](const engine::WebResponse&) { FAIL(); });
    ASSERT_TRUE(Await([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->responseCode, 202);
    ASSERT_TRUE(answer->data);
    EXPECT_EQ(answer->data->addedScore, 9);
    const json scoreBody = json::parse(social.RequestsTo(path::Score).at(0).body);
    EXPECT_EQ(scoreBody.at("score"), 9);
    EXPECT_EQ(scoreBody.at("online"), true);

    social.Answer(path::AddMatch, test::ScriptedResponse::Ok("{}"));
    Heard<json> match;
    // Without updates the field is still sent, as an empty array rather than null.
    ops.AddMatch(3, 4, {}, match.OnAnswer(), match.OnError());
    Wait(match);
    EXPECT_TRUE(match.answer);
    EXPECT_EQ(json::parse(social.RequestsTo(path::AddMatch).at(0).body).at("score_updates"),
              json::array());
}

class SocialTournamentHealthCheckTest : public TournamentFixture {
protected:
    // True for healthy, false for failed.
    bool Check() {
        // Empty means no callback has run yet, which keeps "still waiting" apart from "failed". If
        // the wait runs out, the check reads as failed and the expectation before the return fails
        // as well.
        std::optional<bool> healthy;
        TournamentOps().TournamentHealthCheck([&] { healthy = true; },
                                              [&](const std::string& e) {
                                                  EXPECT_FALSE(e.empty());
                                                  healthy = false;
                                              });
        EXPECT_TRUE(Await([&] { return healthy.has_value(); }));
        return healthy.value_or(false);
    }
};

TEST_F(SocialTournamentHealthCheckTest, AnyAnswerBelowAnErrorStatusIsHealthy) {
    struct Case {
        const char* name;
        test::ScriptedResponse response;
        bool healthy;
    };
    // The status alone decides. A body saying "down", a page that isn't JSON and no body at all
    // pass, while 503 and 404 fail.
    const std::vector<Case> cases = {
        {"ok_saying_down", test::ScriptedResponse::Ok(R"({"status":"down"})"), true},
        {"no_content", test::ScriptedResponse::Status(204), true},
        {"not_json", test::ScriptedResponse::Ok("<html>", "text/html"), true},
        {"unavailable", test::ScriptedResponse::Status(503, "busy"), false},
        {"not_found", test::ScriptedResponse::Status(404), false},
    };
    // The route is set up once and its handler reads the current response for each request. The
    // handler runs apart from the test body, so both sides take the lock.
    std::mutex mutex;
    test::ScriptedResponse current;
    social.server.Route("GET", "/", [&](const test::RecordedRequest&) {
        std::lock_guard lock(mutex);
        return current;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block releases the lock before the check starts. Held any longer, it would
            // block the handler and the check would never get its response.
            std::lock_guard lock(mutex);
            current = c.response;
        }
        // Emptied so that the message found below was written by this case and not by an earlier
        // one.
        log.Clear();
        EXPECT_EQ(Check(), c.healthy);
        EXPECT_TRUE(
            log.Contains(c.healthy ? "Server is healthy: " : "Server health check failed: "));
    }
    // Plain GETs of the proxy root: nothing of the signed request path.
    const auto sent = social.server.Requests();
    // One request for each case, which also shows that a failed check is not repeated.
    ASSERT_EQ(sent.size(), cases.size());
    for (const auto& request : sent) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/");
        EXPECT_TRUE(request.body.empty());
        EXPECT_FALSE(request.HasHeader("Authorization"));
        EXPECT_FALSE(request.HasHeader("GameID"));
        EXPECT_FALSE(request.HasHeader("Content-Type"));
    }
}

TEST_F(SocialTournamentHealthCheckTest, RefusedPortFails) {
    // With the server stopped there is no response and no status; this must still be reported as a
    // failure, with a non-empty message.
    social.server.Stop();
    EXPECT_FALSE(Check());
    EXPECT_TRUE(log.Contains("Server health check failed: "));
}

}  // namespace
}  // namespace socialtest
