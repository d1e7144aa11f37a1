/*
 * Drives Tournament and TournamentResult objects against a scripted backend and checks what
 * reaches the caller, the static events and the stored board. A test scripts the answer for a path
 * first, calls the object, then waits until a callback has filled a local variable. Refusals
 * decided from the run's state alone are read straight after the call, with no wait. The data
 * store is one shared instance, so tests that look at boards or offline scores put it into a known
 * state before they act. Run 3 with schedule 4 serves as the usual example.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "social/SocialTournamentTestSupport.h"
#include "social/tournaments/Tournament.h"
#include "social/tournaments/TournamentDataStore.h"
#include "social/tournaments/TournamentManager.h"
#include "social/tournaments/TournamentResult.h"

namespace socialtest {
namespace {

using namespace TarvelonSocial::Model;
using nlohmann::json;
namespace path = tournamentpath;

// Subscribing tests keep their handle in the fixture rather than in a local, so that it is
// released even when an ASSERT leaves the test early.
class SocialTournamentObjectsTest : public TournamentFixture {
protected:
    // The two events are static and outlive the test, while their handlers capture the fixture or
    // locals of the test body. A handler left subscribed would write through dangling references
    // when a later test raises the event. Both handles are passed even if the test subscribed to
    // neither, so Unsubscribe has to accept a default-made handle.
    void TearDown() override {
        Tournament::OnTournamentJoined.Unsubscribe(joinedHandle);
        TournamentResult::OnTournamentClaimed.Unsubscribe(claimedHandle);
        TournamentFixture::TearDown();
    }

    // HasJoined is set by hand, which gives a joined run without a join request or a joined event
    // that would disturb the counts and the event log.
    static std::shared_ptr<Tournament> Running(bool joined) {
        auto tournament = Tournament::Create(RunData(3, 4, 100, 900, State::Running));
        tournament->HasJoined = joined;
        return tournament;
    }

    static TournamentDataStore& Store() { return TournamentDataStore::Instance(); }

    // Scores come back in board order. A run with no stored board gives an empty vector, the same
    // as a board without rows.
    static std::vector<std::int32_t> StoredScores(std::int32_t id, std::int32_t scheduleId) {
        std::vector<std::int32_t> scores;
        if (auto board = Store().GetTournamentBoardResponse(id, scheduleId))
            for (const BoardPlayer& row : board->boardPlayers) scores.push_back(row.score);
        return scores;
    }

    // Log of callbacks and event handlers in the order they ran; the order is what the join and
    // claim tests compare.
    std::vector<std::string> events;
    engine::EventHandle joinedHandle;
    engine::EventHandle claimedHandle;
};

TEST_F(SocialTournamentObjectsTest, ScoresAndMatchesNeedAJoinedRunningRun) {
    struct Case {
        const char* name;
        State state;
        bool joined;
    };
    // Each case breaks exactly one of the two conditions: the first is running but not joined, the
    // other two are joined but not running.
    const std::vector<Case> cases = {
        {"running_not_joined", State::Running, false},
        {"pending_joined", State::Pending, true},
        {"completed_joined", State::Completed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tournament = Tournament::Create(RunData(3, 4, 100, 900, c.state));
        tournament->HasJoined = c.joined;
        // A score kept from earlier makes the side effect of the refusal visible: the refused
        // AddScore must also drop the run's offline scores.
        Store().SaveOfflineScore(3, 4, 12);
        std::optional<std::string> error;
        tournament->AddScore(
            5, [] { FAIL(); }, [&](const std::string& e) { error = e; });
        // Compared without waiting, so the refusal has to come before AddScore returns. An error
        // that never came leaves the optional empty and fails here too.
        EXPECT_EQ(error, "Cannot add score to this tournament.");
        EXPECT_TRUE(Store().GetOfflineScores(3, 4).empty());

        // Cleared so that the next check can't be met by a message left over from AddScore.
        error.reset();
        tournament->AddMatch(
            {{"s-1", 2}}, [] { FAIL(); }, [&](const std::string& e) { error = e; });
        EXPECT_EQ(error, "Cannot add match to this tournament.");
    }
    // A request sent by mistake may still be on its way, so the counts are taken after things have
    // settled.
    Settle();
    EXPECT_EQ(RequestsTo(path::Score), 0u);
    EXPECT_EQ(RequestsTo(path::AddMatch), 0u);
}

TEST_F(SocialTournamentObjectsTest, AcceptedScoresRaiseTheOwnRowsOfTheStoredBoardFirst) {
    // One accepted score, with the board as seen from inside the response callback and the number
    // of scores left waiting on the device.
    struct Case {
        const char* name;
        test::ScriptedResponse scoreAnswer;
        test::ScriptedResponse boardAnswer;
        std::vector<std::int32_t> scoresAtResponse;
        std::size_t keptOffline;
    };
    // The player has two rows, so the test shows that both are raised and that the row between
    // them is left alone. Online, 7 is posted but the backend grants 5: 10 and 1 become 15 and 6.
    // Offline, the full 7 counts: they become 17 and 8, and the score is kept for a later upload.
    const json board = json::array({Row("me", 10), Row("other", 20), Row("me", 1)});
    const std::vector<Case> cases = {
        // The backend's amount on its fresh board.
        {"online",
         test::ScriptedResponse::Ok(R"({"added_score":5})"),
         test::ScriptedResponse::Ok(BoardJson(board)),
         {15, 20, 6},
         0},
        // The score itself on the stored board.
        {"offline",
         test::ScriptedResponse::DropConnection(),
         test::ScriptedResponse::DropConnection(),
         {17, 20, 8},
         1},
    };
    // Own rows are found by this id; it has to match the "me" rows of the board.
    StoreOwnSocialId("me");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives each round, so the offline scores and the board raised by the
        // previous case are reset first.
        Store().DeleteOfflineScores(3, 4);
        Store().SetTournamentBoardResponse(
            3, 4, json{{"board_players", board}}.get<TournamentBoardResponse>());
        social.Answer(path::Score, c.scoreAnswer);
        social.Answer(path::Board, c.boardAnswer);
        // The board is read inside the callback, not after the wait, because the caller may redraw
        // from the store at that moment. If the fresh board were stored after the raise, the
        // online case would read 10, 20, 1.
        std::optional<std::vector<std::int32_t>> atResponse;
        Running(true)->AddScore(
            7, [&] { atResponse = StoredScores(3, 4); }, [](const std::string& e) { FAIL() << e; });
        ASSERT_TRUE(Await([&] { return atResponse.has_value(); }));
        EXPECT_EQ(*atResponse, c.scoresAtResponse);
        EXPECT_EQ(Store().GetOfflineScores(3, 4).size(), c.keptOffline);
    }
}

TEST_F(SocialTournamentObjectsTest, AScoreOnAnEndedRunReachesTheErrorAndLeavesTheBoard) {
    Store().SetTournamentBoardResponse(
        3, 4, json{{"board_players", json::array({Row("me", 10)})}}.get<TournamentBoardResponse>());
    StoreOwnSocialId("me");
    // Code 4003 in the body marks the run as over. The caller hears a fixed text, not the
    // backend's "over".
    social.Answer(path::Score,
                  test::ScriptedResponse::Status(400, R"({"error_code":4003,"msg":"over"})"));
    std::optional<std::string> error;
    Running(true)->AddScore(
        7, [] { FAIL(); }, [&](const std::string& e) { error = e; });
    ASSERT_TRUE(Await([&] { return error.has_value(); }));
    EXPECT_EQ(*error, "Tournament has ended");
    // A rejected score neither changes the own row nor causes the board to be fetched again.
    EXPECT_EQ(StoredScores(3, 4), std::vector<std::int32_t>{10});
    EXPECT_EQ(RequestsTo(path::Board), 0u);
}

TEST_F(SocialTournamentObjectsTest, RemainingSecondsCountOnTheServerClockAndNeverGoBelowZero) {
    constexpr std::int64_t kServer = 1'800'000'000;
    // The list answer carries the server's time, so it must be in place before the manager starts.
    social.Answer(path::All, test::ScriptedResponse::Ok(ListJson(kServer, json::array())));
    InitManager();
    struct Case {
        const char* name;
        TournamentData data;
        std::int64_t remaining;
    };
    // A pending run counts down to its start and a running one to its end, while a completed run
    // has nothing left. The last two cases would give -5 if the difference were not held at zero:
    // their start or end passed five seconds ago but the state has not moved on.
    const std::vector<Case> cases = {
        {"pending", RunData(1, 1, kServer + 50, kServer + 500, State::Pending), 50},
        {"running", RunData(1, 1, kServer - 50, kServer + 500, State::Running), 500},
        {"completed", RunData(1, 1, kServer - 50, kServer + 500, State::Completed), 0},
        {"running_past_its_end", RunData(1, 1, kServer - 50, kServer - 5, State::Running), 0},
        {"pending_past_its_start", RunData(1, 1, kServer - 5, kServer + 5, State::Pending), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tournament::Create(c.data)->GetRemainingSeconds(), c.remaining);
    }
    // Whole seconds only.
    StepRealSeconds(3.5);
    // 3.5 seconds pass and 3 are counted, so the 50 seconds to the start become 47 and the 500 to
    // the end become 497. The run data is unchanged; the difference comes from the clock alone.
    EXPECT_EQ(TournamentManager::GetServerTime(), kServer + 3);
    EXPECT_EQ(Tournament::Create(cases[0].data)->GetRemainingSeconds(), 47);
    EXPECT_EQ(Tournament::Create(cases[1].data)->GetRemainingSeconds(), 497);
}

TEST_F(SocialTournamentObjectsTest, JoinMarksTheRunRaisesItsEventThenAnswers) {
    auto tournament = Running(false);
    // The handler samples HasJoined while the event is being raised, which proves the mark is set
    // before listeners hear of the join.
    joinedHandle = Tournament::OnTournamentJoined.Subscribe(
        [&] { events.push_back(tournament->HasJoined ? "joined event, marked" : "joined event"); });
    social.Answer(path::Join, test::ScriptedResponse::Ok(BoardJson(json::array({Row("a", 3)}))));
    tournament->Join(
        [&](std::vector<BoardPlayer> board) {
            events.push_back("response with " + std::to_string(board.size()) + " rows");
        },
        [](const std::string& e) { FAIL() << e; }, 6);
    ASSERT_TRUE(Await([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"joined event, marked", "response with 1 rows"}));
    EXPECT_EQ(json::parse(social.RequestsTo(path::Join).at(0).body).at("segment_id"), 6);

    // Answered without a record: the same path with an empty board.
    events.clear();
    // Unmarked by hand, or the mark left by the first join would hide a second join that fails to
    // set it.
    tournament->HasJoined = false;
    social.Answer(path::Join, test::ScriptedResponse::Status(201));
    tournament->Join(
        [&](std::vector<BoardPlayer> board) {
            events.push_back("response with " + std::to_string(board.size()) + " rows");
        },
        [](const std::string& e) { FAIL() << e; }, 6);
    ASSERT_TRUE(Await([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"joined event, marked", "response with 0 rows"}));
}

TEST_F(SocialTournamentObjectsTest, RefusedJoinsLeaveTheRunUnmarked) {
    joinedHandle = Tournament::OnTournamentJoined.Subscribe([&] { events.push_back("joined"); });
    auto pending = Tournament::Create(RunData(3, 4, 100, 900, State::Pending));
    std::optional<std::string> error;
    // A pending run is refused on the spot, so the single join request counted at the end belongs
    // to the running one.
    pending->Join([](std::vector<BoardPlayer>) { FAIL(); },
                  [&](const std::string& e) { error = e; }, 0);
    EXPECT_EQ(error, "Tournament is not in a running state.");

    error.reset();
    social.Answer(path::Join,
                  test::ScriptedResponse::Status(400, R"({"error_code":4003,"msg":"Full"})"));
    auto running = Running(false);
    running->Join([](std::vector<BoardPlayer>) { FAIL(); },
                  [&](const std::string& e) { error = e; }, 0);
    ASSERT_TRUE(Await([&] { return error.has_value(); }));
    // Unlike a rejected score, a refused join passes on the backend's own code and message.
    EXPECT_EQ(*error, "Error 4003: Full");
    EXPECT_FALSE(running->HasJoined);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(RequestsTo(path::Join), 1u);
}

TEST_F(SocialTournamentObjectsTest, ClaimAnswersThenRaisesItsEvent) {
    // The order is the reverse of a join: the caller's response comes first and the event follows,
    // carrying the tournament and schedule ids.
    claimedHandle = TournamentResult::OnTournamentClaimed.Subscribe(
        [&](std::int32_t id, std::int32_t scheduleId) {
            events.push_back("claimed " + std::to_string(id) + "/" + std::to_string(scheduleId));
        });
    // Scripted before the refused claim as well, so a claim sent for the running run would be
    // answered with success and hit FAIL.
    social.Answer(path::Claim, test::ScriptedResponse::Ok("{}"));

    TournamentResult running(RunData(3, 4, 100, 900, State::Running));
    std::optional<std::string> error;
    running.Claim([] { FAIL(); }, [&](const std::string& e) { error = e; });
    EXPECT_EQ(error, "Tournament is not completed.");
    Settle();
    EXPECT_EQ(RequestsTo(path::Claim), 0u);

    TournamentResult completed(RunData(3, 4, 100, 900, State::Completed));
    completed.Claim([&] { events.push_back("response"); },
                    [](const std::string& e) { FAIL() << e; });
    ASSERT_TRUE(Await([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"response", "claimed 3/4"}));
    const json body = json::parse(social.RequestsTo(path::Claim).at(0).body);
    EXPECT_EQ(body.at("tournament_id"), 3);
    EXPECT_EQ(body.at("schedule_id"), 4);
}

TEST_F(SocialTournamentObjectsTest, BoardsAndMatchesComeThroughTheRepository) {
    social.Answer(path::Board, test::ScriptedResponse::Ok(BoardJson(json::array({Row("a", 3)}))));
    std::optional<std::vector<BoardPlayer>> board;
    // The result object is a temporary, gone before the wait begins, so an answer that arrives
    // later can't rely on it still existing.
    TournamentResult(RunData(3, 4, 100, 900, State::Completed))
        .GetBoard([&](std::vector<BoardPlayer> rows) { board = rows; });
    ASSERT_TRUE(Await([&] { return board.has_value(); }));
    ASSERT_EQ(board->size(), 1u);
    EXPECT_EQ(board->front().socialId, "a");

    // Offline: the copy just stored.
    social.Answer(path::Board, test::ScriptedResponse::DropConnection());
    board.reset();
    // Asked through the other class and without having joined; the stored copy is found by run and
    // schedule, whoever fetched it.
    Running(false)->GetBoard([&](std::vector<BoardPlayer> rows) { board = rows; });
    ASSERT_TRUE(Await([&] { return board.has_value(); }));
    EXPECT_EQ(board->size(), 1u);

    // Listed without any state check.
    social.Answer(path::ListMatches, test::ScriptedResponse::Ok("[]"));
    std::optional<TournamentMatchList> matches;
    Tournament::Create(RunData(3, 4, 100, 900, State::Completed))
        ->ListMatches([&](TournamentMatchList m) { matches = m; },
                      [](const std::string& e) { FAIL() << e; });
    ASSERT_TRUE(Await([&] { return matches.has_value(); }));
    EXPECT_TRUE(matches->empty());
}

}  // namespace
}  // namespace socialtest
