/*
 * Checks how TournamentRepository combines the backend with the copies that TournamentDataStore
 * keeps in the preferences. Fetched lists and boards are stored and handed out again when a
 * request fails, so those reads have no error path. Scores that can't be delivered are accepted
 * and kept on the device, indexed by run, until SyncOfflineScores uploads them or the backend says
 * that the run has ended. Clock, preferences and store are shared by the whole process, so tests
 * fix the time and clear what an earlier round left behind.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "social/SocialTournamentTestSupport.h"
#include "social/tournaments/TournamentDataStore.h"
#include "social/tournaments/TournamentRepository.h"

namespace socialtest {
namespace {

using namespace TarvelonSocial::Model;
using nlohmann::json;
namespace path = tournamentpath;

// The device's time, far from the small server times such as 150 used in the answers, so a result
// shows which clock it came from.
constexpr std::int64_t kNow = 1'790'000'000;

class SocialTournamentRepositoryTest : public TournamentFixture {
protected:
    // Offline scores are dated and fallback lists are stamped by this clock. Fixing it allows
    // exact comparisons, and a test moves it on by hand where time has to pass.
    void SetUp() override {
        TournamentFixture::SetUp();
        engine::Clock::Set(engine::DateTime::FromUnixSeconds(kNow));
    }

    // The repository offers no error callback here, so each outcome must end in a list. On a
    // timeout the expectation fails and an empty response is returned, which lets the caller carry
    // on without touching an empty optional.
    TournamentsResponse Tournaments() {
        std::optional<TournamentsResponse> heard;
        repository.GetTournaments([&](TournamentsResponse r) { heard = std::move(r); });
        EXPECT_TRUE(Await([&] { return heard.has_value(); }));
        return heard.value_or(TournamentsResponse{});
    }

    TournamentBoardResponse Board(std::int32_t id, std::int32_t scheduleId) {
        std::optional<TournamentBoardResponse> heard;
        repository.GetBoard(id, scheduleId,
                            [&](TournamentBoardResponse r) { heard = std::move(r); });
        EXPECT_TRUE(Await([&] { return heard.has_value(); }));
        return heard.value_or(TournamentBoardResponse{});
    }

    // What AddScore reported: the amount accepted, or the error.
    struct ScoreOutcome {
        std::optional<std::int32_t> accepted;
        std::optional<std::string> error;
    };
    // Waits for either outcome, as an offline score is reported as accepted and not as an error.
    ScoreOutcome PostScore(std::int32_t score, std::int32_t id = 3, std::int32_t scheduleId = 4) {
        ScoreOutcome out;
        repository.AddScore(
            id, scheduleId, score, [&](std::int32_t a) { out.accepted = a; },
            [&](const std::string& e) { out.error = e; });
        EXPECT_TRUE(Await([&] { return out.accepted || out.error; }));
        return out;
    }

    static std::vector<OfflineScore> Offline(std::int32_t id = 3, std::int32_t scheduleId = 4) {
        return Store().GetOfflineScores(id, scheduleId);
    }

    // The index is a JSON array with the preference key of each run that has scores waiting. An
    // index that isn't there reads as empty text, which the JSON parser would reject with an
    // exception, hence the check.
    static std::vector<std::string> KeyIndex() {
        const std::string text = engine::Preferences::GetString("OfflineScores_KeyIndex");
        return text.empty() ? std::vector<std::string>{}
                            : json::parse(text).get<std::vector<std::string>>();
    }

    static TournamentDataStore& Store() { return TournamentDataStore::Instance(); }

    TournamentRepository repository;
};

TEST_F(SocialTournamentRepositoryTest, OfflineListsFallBackToTheStoredCopyWithTheDevicesTime) {
    // Nothing has been stored yet, so the fallback has no runs, but it still carries a usable
    // time.
    social.Answer(path::All, test::ScriptedResponse::DropConnection());
    TournamentsResponse first = Tournaments();
    EXPECT_TRUE(first.tournaments.empty());
    EXPECT_EQ(first.serverTime, kNow);

    const json runs = json::array({Run(1, 2, 100, 200, State::Running)});
    social.Answer(path::All, test::ScriptedResponse::Ok(ListJson(150, runs)));
    EXPECT_EQ(Tournaments().serverTime, 150);

    // Every outcome but an answer with data gives the stored list.
    for (const test::ScriptedResponse& failing :
         {test::ScriptedResponse::DropConnection(), test::ScriptedResponse::Status(500),
          test::ScriptedResponse::Status(201), test::ScriptedResponse::Status(202, "{}")}) {
        social.Answer(path::All, failing);
        // Each round happens at a new time, kNow + 10, then kNow + 20 and so on. A fallback that
        // repeated the stored 150 or an earlier stamp would be caught.
        engine::Clock::Advance(10);
        const TournamentsResponse offline = Tournaments();
        ASSERT_EQ(offline.tournaments.size(), 1u);
        EXPECT_EQ(offline.tournaments[0], RunData(1, 2, 100, 200, State::Running));
        EXPECT_EQ(offline.serverTime, engine::Clock::UtcNow().ToUnixSeconds());
    }
}

TEST_F(SocialTournamentRepositoryTest, StoredCopiesSurviveAPreferencesReload) {
    // A 201 that does bring a list is stored like a 200.
    social.Answer(path::All,
                  test::ScriptedResponse::Status(
                      201, ListJson(150, json::array({Run(1, 2, 100, 200, State::Running)}))));
    social.Answer(path::Board, test::ScriptedResponse::Ok(BoardJson(json::array({Row("me", 40)}))));
    Tournaments();
    Board(1, 2);
    Store().SaveOfflineScore(1, 2, 25);

    // Drops the values held in memory and reads the file again, so what follows was really written
    // out. Both paths are cut off next, leaving the stored copies as the one source.
    engine::Preferences::Reload();
    social.Answer(path::All, test::ScriptedResponse::DropConnection());
    social.Answer(path::Board, test::ScriptedResponse::DropConnection());
    EXPECT_EQ(Tournaments().tournaments.size(), 1u);
    const TournamentBoardResponse board = Board(1, 2);
    ASSERT_EQ(board.boardPlayers.size(), 1u);
    EXPECT_EQ(board.boardPlayers[0].score, 40);
    // Another run's board is not this one's.
    EXPECT_TRUE(Board(1, 3).boardPlayers.empty());
    // The score keeps the date of the moment it was saved.
    EXPECT_EQ(Offline(1, 2), (std::vector<OfflineScore>{{25, kNow}}));
}

TEST_F(SocialTournamentRepositoryTest, OfflineScoresAreAcceptedUnchangedAndKeptInOrder) {
    social.Answer(path::Score, test::ScriptedResponse::DropConnection());
    // With no backend to grant an amount, the posted score itself is reported as accepted.
    EXPECT_EQ(PostScore(12).accepted, 12);
    engine::Clock::Advance(30);
    EXPECT_EQ(PostScore(7).accepted, 7);
    EXPECT_EQ(Offline(), (std::vector<OfflineScore>{{12, kNow}, {7, kNow + 30}}));
    // Two scores of one run share a key made of both ids, and the key enters the index once.
    EXPECT_EQ(KeyIndex(), std::vector<std::string>{"OfflineScores_Tournament_3_4"});
    // On the file, not only in memory.
    engine::Preferences::Reload();
    EXPECT_EQ(Offline().size(), 2u);
}

TEST_F(SocialTournamentRepositoryTest, ScoreOutcomes) {
    struct Case {
        const char* name;
        test::ScriptedResponse response;
        // An empty value stands for the refusal, so the loop below can use it to choose which
        // outcome to expect.
        std::optional<std::int32_t> accepted;  // none: "Tournament has ended"
        std::size_t keptAfter;                 // offline scores of the run after the post
    };
    // The status is passed separately because the ended cases use 400, 403 and 409: the code in
    // the body must decide, whatever the status.
    const auto error = [](int status, int code) {
        return test::ScriptedResponse::Status(status,
                                              json{{"error_code", code}, {"msg", "x"}}.dump());
    };
    // Each round starts with one kept score and posts 9. A granted score reports the backend's 15
    // and leaves the kept one alone. Other failures accept 9 and keep it too, making two. Codes
    // for an ended run refuse the score and also delete the one kept before, since it can no
    // longer be delivered. 4001 and 4006 lie just outside that range.
    const std::vector<Case> cases = {
        {"accepted", test::ScriptedResponse::Ok(R"({"added_score":15})"), 15, 1},
        {"answer_without_data", test::ScriptedResponse::Status(201), 9, 2},
        {"server_error", test::ScriptedResponse::Status(500), 9, 2},
        {"other_code", error(400, 4001), 9, 2},
        {"code_above_the_range", error(400, 4006), 9, 2},
        {"ended_4002", error(400, 4002), std::nullopt, 0},
        {"ended_4003", error(403, 4003), std::nullopt, 0},
        {"ended_4005", error(409, 4005), std::nullopt, 0},
        // The code is the body's, not the status.
        {"status_only", test::ScriptedResponse::Status(400, "{}"), 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the run back to exactly one kept score, so that keptAfter means the same in each
        // case.
        Store().DeleteOfflineScores(3, 4);
        Store().SaveOfflineScore(3, 4, 1);
        social.Answer(path::Score, c.response);
        const ScoreOutcome out = PostScore(9);
        if (c.accepted) {
            EXPECT_EQ(out.accepted, c.accepted);
            EXPECT_FALSE(out.error);
        } else {
            EXPECT_FALSE(out.accepted);
            EXPECT_EQ(out.error, "Tournament has ended");
        }
        EXPECT_EQ(Offline().size(), c.keptAfter);
    }
}

TEST_F(SocialTournamentRepositoryTest, IndexedKeysThatNameNoRunAreRemoved) {
    Store().SaveOfflineScore(3, 4, 10);
    // A negative id is valid, so the minus sign in the key must survive being read back.
    Store().SaveOfflineScore(-1, 8, 10);
    // In turn: a part that isn't a number, a part too few, a part too many, a number beyond the
    // 32-bit limit of 2147483647, and a foreign prefix.
    const std::vector<std::string> bad = {
        "OfflineScores_Tournament_12_a", "OfflineScores_Tournament_12",
        "OfflineScores_Tournament_1_2_3", "OfflineScores_Tournament_99999999999_1", "Other_1_2"};
    std::vector<std::string> index = KeyIndex();
    for (const std::string& key : bad) {
        // Each bad key gets a stored value as well as an index entry, because the clean-up must
        // remove both.
        engine::Preferences::SetString(key, "[]");
        index.push_back(key);
    }
    engine::Preferences::SetString("OfflineScores_KeyIndex", json(index).dump());

    // Listing the runs is also what cleans up. Good runs come back in index order, and the index
    // is rewritten without the bad keys.
    const std::vector<TournamentAndScheduleId> runs = Store().GetAllOfflineScoreTournaments();
    EXPECT_EQ(runs, (std::vector<TournamentAndScheduleId>{{3, 4}, {-1, 8}}));
    EXPECT_EQ(KeyIndex(), (std::vector<std::string>{"OfflineScores_Tournament_3_4",
                                                    "OfflineScores_Tournament_-1_8"}));
    for (const std::string& key : bad) EXPECT_FALSE(engine::Preferences::HasKey(key)) << key;
    EXPECT_TRUE(log.Contains("Failed to parse tournament key: OfflineScores_Tournament_12_a + "));
    EXPECT_TRUE(
        log.Contains("Failed to parse tournament key: OfflineScores_Tournament_99999999999_1 + "));

    // Removes the index along with the scores; a leftover index would go on naming runs that have
    // nothing to send.
    Store().CleanupAllOfflineScores();
    EXPECT_TRUE(KeyIndex().empty());
    EXPECT_TRUE(Offline().empty());
    EXPECT_TRUE(log.Contains("Cleaned up all offline tournament scores"));
}

TEST_F(SocialTournamentRepositoryTest, AnAnsweredUploadDeletesWhatItSentOnly) {
    struct Case {
        const char* name;
        test::ScriptedResponse response;
    };
    // Unlike the list, an upload needs no data in its answer: 200, 201 and 202 all mean the scores
    // have arrived.
    const std::vector<Case> cases = {
        {"ok", test::ScriptedResponse::Ok(R"({"added_score":17})")},
        {"created", test::ScriptedResponse::Status(201)},
        {"accepted_without_body", test::ScriptedResponse::Status(202)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the late score that the previous round left behind.
        Store().DeleteOfflineScores(3, 4);
        Store().SaveOfflineScore(3, 4, 12);
        Store().SaveOfflineScore(3, 4, 5);
        social.Answer(path::Scores, c.response);
        // The server's request log grows over the rounds, so each one counts from where it began.
        const std::size_t before = RequestsTo(path::Scores);
        repository.SyncOfflineScores(3, 4);
        // Still on the way: neither sent again nor lost when kept meanwhile.
        repository.SyncOfflineScores(3, 4);
        engine::Clock::Advance(1);
        // Same points as a score already on its way, one second later. Deleting by points alone,
        // or clearing the whole run, would lose it; the date is what tells the two apart.
        Store().SaveOfflineScore(3, 4, 12);
        Settle();
        ASSERT_EQ(RequestsTo(path::Scores), before + 1);
        const json body = json::parse(social.RequestsTo(path::Scores).back().body);
        EXPECT_EQ(body.at("tournament_id"), 3);
        EXPECT_EQ(body.at("schedule_id"), 4);
        ASSERT_EQ(body.at("player_scores").size(), 2u);
        // The clock moved by one second after the scores were saved, so the uploaded date is the
        // present time minus one.
        EXPECT_EQ(body["player_scores"][0],
                  json::parse(R"({"score":12,"date":)" +
                              std::to_string(engine::Clock::UtcNow().ToUnixSeconds() - 1) +
                              R"(,"online":false})"));
        EXPECT_EQ(Offline(),
                  (std::vector<OfflineScore>{{12, engine::Clock::UtcNow().ToUnixSeconds()}}));
    }
    // Once the answer is in, the next sync sends what is left.
    repository.SyncOfflineScores(3, 4);
    Settle();
    EXPECT_TRUE(Offline().empty());
}

TEST_F(SocialTournamentRepositoryTest, FailedUploadsKeepTheScoresUnlessTheRunEnded) {
    Store().SaveOfflineScore(3, 4, 12);
    // A lost connection brings no response, so there is no code to judge: the score stays and the
    // failure is logged.
    social.Answer(path::Scores, test::ScriptedResponse::DropConnection());
    repository.SyncOfflineScores(3, 4);
    Settle();
    EXPECT_EQ(Offline().size(), 1u);
    EXPECT_TRUE(log.Contains("Failed to sync scores for Tournament 3: "));

    social.Answer(path::Scores, test::ScriptedResponse::Status(500, R"({"error_code":4001})"));
    repository.SyncOfflineScores(3, 4);
    Settle();
    EXPECT_EQ(Offline().size(), 1u);

    // 4004 means the run has ended. Its scores can never be accepted, so they are deleted and the
    // run leaves the index.
    social.Answer(path::Scores, test::ScriptedResponse::Status(400, R"({"error_code":4004})"));
    repository.SyncOfflineScores(3, 4);
    Settle();
    EXPECT_TRUE(KeyIndex().empty());
    EXPECT_TRUE(Offline().empty());
    // Three syncs and three requests: a failed upload must not leave the run marked as being sent,
    // or the later ones would have been skipped.
    EXPECT_EQ(RequestsTo(path::Scores), 3u);

    // Nothing kept: nothing sent.
    repository.SyncOfflineScores(3, 4);
    Settle();
    EXPECT_EQ(RequestsTo(path::Scores), 3u);
}

TEST_F(SocialTournamentRepositoryTest, JoinClaimMatchesAndTheirErrors) {
    // A join answered without a body still succeeds, with an empty board in place of the missing
    // data. The match list below behaves the same way.
    social.Answer(path::Join, test::ScriptedResponse::Status(201));
    std::optional<TournamentJoinResponse> joined;
    repository.JoinTournament(
        1, 2, 0, [&](TournamentJoinResponse r) { joined = r; },
        [](const std::string& e) { FAIL() << e; });
    ASSERT_TRUE(Await([&] { return joined.has_value(); }));
    EXPECT_TRUE(joined->boardPlayers.empty());

    social.Answer(path::ListMatches, test::ScriptedResponse::Status(201));
    std::optional<TournamentMatchList> matches;
    repository.ListMatches(
        1, 2, [&](TournamentMatchList m) { matches = m; },
        [](const std::string& e) { FAIL() << e; });
    ASSERT_TRUE(Await([&] { return matches.has_value(); }));
    EXPECT_TRUE(matches->empty());

    // 4010 is not one of the codes for an ended run, and the claim error is passed on with its
    // code and message.
    social.Answer(path::Claim,
                  test::ScriptedResponse::Status(400, R"({"error_code":4010,"msg":"Claimed"})"));
    std::optional<std::string> claimError;
    repository.ClaimTournament(
        1, 2, [] { FAIL(); }, [&](const std::string& e) { claimError = e; });
    ASSERT_TRUE(Await([&] { return claimError.has_value(); }));
    EXPECT_EQ(*claimError, "Error 4010: Claimed");

    // Adding a match is stricter than uploading scores: 204 is a success status, yet it is
    // reported as an error and the response callback must not run.
    social.Answer(path::AddMatch, test::ScriptedResponse::Status(204));
    std::optional<std::string> matchError;
    repository.AddMatch(
        1, 2, {{"s-1", 3}}, [] { FAIL(); }, [&](const std::string& e) { matchError = e; });
    ASSERT_TRUE(Await([&] { return matchError.has_value(); }));
    EXPECT_EQ(*matchError, "Unexpected response status 204");
    EXPECT_EQ(json::parse(social.RequestsTo(path::AddMatch).at(0).body).at("score_updates"),
              json::parse(R"([{"social_id":"s-1","score":3}])"));
}

}  // namespace
}  // namespace socialtest
