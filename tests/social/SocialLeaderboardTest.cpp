/*
 * Tests the life of a Leaderboard against scripted answers for the player's own row, the board and
 * the score post. The fixture first initializes Social with player "me", since the board takes the
 * own name from that profile. Leaderboard's Init then fetches the row and the board, and later
 * reads are served from a cache with the own row refreshed. Score changes are applied to the local
 * row before the server has answered, so many checks compare the local value with the posted one
 * and the answered one. Init, Get and Score turn each callback pair into an Outcome that can be
 * checked in sequence.
 */
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "social/SocialTeamTestSupport.h"
#include "social/boards/Leaderboard.h"

namespace socialtest {
namespace {

namespace M = TarvelonSocial::Model;
using nlohmann::json;

const char* const kRowPath = "/leaderboard/get_user";
const char* const kBoardPath = "/leaderboard/get_board_ext";
// The 5 is the board id passed to each Leaderboard in these tests; a board with another id would
// post to another path.
const char* const kScorePath = "/leaderboard/5/score";

// The name becomes "P-me" for id "me", which differs from the profile name "Me", so a test can
// tell which source a shown name came from.
json Row(const std::string& socialId, int score) {
    return {{"social_id", socialId}, {"player_name", "P-" + socialId}, {"score", score}};
}

// A null local leaves the "local" key out entirely instead of sending a null. A next of 0 gives a
// board that accepts SetScore, while 1900000000 makes it a scheduled one.
std::string Board(json global, json local = nullptr, std::int64_t next = 0) {
    json board = {{"country", "PT"}, {"global", {{"next", next}, {"records", std::move(global)}}}};
    if (!local.is_null()) board["local"] = {{"records", std::move(local)}};
    return board.dump();
}

// What reached one callback pair.
struct Outcome {
    // A count and not a flag, so a success callback that ran twice before the wait ended would
    // fail the checks for 1.
    int successes = 0;
    std::vector<std::string> errors;
    std::optional<M::BoardPlayer> row;
    std::optional<M::LeaderboardContainer> board;
    bool Done() const { return successes > 0 || !errors.empty(); }
};

class SocialLeaderboardTest : public TeamFixture {
protected:
    void SetUp() override {
        TeamFixture::SetUp();
        // The player answer must be in place before Init asks for it, and its id "me" must match
        // the id in the own row below.
        social.Answer("/player", test::ScriptedResponse::Ok(PlayerJson("me", "Me")));
        Social::Instance().Init(SocialConfig(TarvelonEnvironment::Production));
        ASSERT_TRUE(Await([] { return Social::Instance().Internal().IsInitialized(); }));
        // Own score 30 is the starting point for tests that don't script another row.
        social.Answer(kRowPath, test::ScriptedResponse::Ok(Row("me", 30).dump()));
    }

    Outcome Init(Leaderboard& board) {
        Outcome out;
        board.Init([&out] { ++out.successes; },
                   [&out](const std::string& e) { out.errors.push_back(e); });
        EXPECT_TRUE(Await([&] { return out.Done(); }));
        return out;
    }

    Outcome Get(Leaderboard& board) {
        Outcome out;
        board.GetLeaderboard(
            [&out](const M::LeaderboardContainer& b) {
                ++out.successes;
                out.board = b;
            },
            [&out](const std::string& e) { out.errors.push_back(e); });
        EXPECT_TRUE(Await([&] { return out.Done(); }));
        return out;
    }

    // Takes a callable so that SetScore and AddScore share one wait. The callable receives the
    // success and error callbacks and passes them on to whichever method it wraps.
    template <class Send>
    Outcome Score(const Send& send) {
        Outcome out;
        send(
            [&out](const M::BoardPlayer& r) {
                ++out.successes;
                out.row = r;
            },
            [&out](const std::string& e) { out.errors.push_back(e); });
        EXPECT_TRUE(Await([&] { return out.Done(); }));
        return out;
    }

    // A missing ranking and a ranking without rows both give an empty list, so a case that expects
    // no local ids covers either.
    static std::vector<std::string> Ids(const std::optional<M::LeaderboardRecords>& ranking) {
        std::vector<std::string> ids;
        if (ranking)
            for (const M::BoardPlayer& row : ranking->GetRecords()) ids.push_back(row.socialId);
        return ids;
    }
};

TEST_F(SocialLeaderboardTest, ScheduledBoardsRefuseSetButTakeAdd) {
    social.Answer(kBoardPath,
                  test::ScriptedResponse::Ok(Board(json::array(), nullptr, 1900000000)));
    Leaderboard board(5);
    ASSERT_EQ(Init(board).successes, 1);
    EXPECT_EQ(board.GetNextUnixSeconds(), 1900000000);

    const Outcome refused = Score([&](auto ok, auto err) { board.SetScore(50, ok, err); });
    EXPECT_EQ(refused.errors,
              std::vector<std::string>{"Can not set score to scheduled tournament!"});
    EXPECT_TRUE(log.Contains("<Leaderboard> Can not set score to scheduled tournament!"));
    // The refusal comes before any request, so the server never sees the attempt.
    EXPECT_TRUE(social.RequestsTo(kScorePath).empty());

    // 99 differs from both the old score 30 and the local sum 30 + 5 = 35, so the checks below can
    // tell which value each reader got.
    social.Answer(kScorePath, test::ScriptedResponse::Ok(Row("me", 99).dump()));
    const Outcome added = Score([&](auto ok, auto err) { board.AddScore(5, ok, err); });
    ASSERT_TRUE(added.row);
    EXPECT_EQ(added.row->score, 35) << "the caller sees the locally grown score";
    EXPECT_EQ(board.GetBoardPlayer()->score, 99) << "then the answer's row sets it";
    const auto requests = social.RequestsTo(kScorePath);
    ASSERT_EQ(requests.size(), 1u);
    const json body = json::parse(requests[0].body);
    EXPECT_EQ(body.at("operation"), "incr");
    // An "incr" post carries the amount 5, not the new total 35.
    EXPECT_EQ(body.at("score"), 5);
    EXPECT_EQ(body.at("leaderboard_id"), 5);
}

TEST_F(SocialLeaderboardTest, AnAddedScoreStopsAtTheIntLimitsAndSendsTheAmount) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // kMax - 5 + 100 would pass the upper limit by 95 and kMin + 5 - 100 the lower one by 95, so
    // both must stop at the limit. The last case shows plain arithmetic: 10 - 3 = 7.
    const struct {
        std::int32_t own, amount, expected;
    } cases[] = {{kMax - 5, 100, kMax}, {kMax, 1, kMax}, {kMin + 5, -100, kMin}, {10, -3, 7}};
    social.Answer(kBoardPath, test::ScriptedResponse::Ok(Board(json::array())));
    // 201 without a body brings no row back, so the locally computed score is what remains on the
    // board.
    social.Answer(kScorePath, test::ScriptedResponse::Status(201));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + " + " + std::to_string(c.amount));
        // Init reads the own score from this answer, so it has to be scripted before each new
        // board is initialized.
        social.Answer(kRowPath, test::ScriptedResponse::Ok(Row("me", c.own).dump()));
        Leaderboard board(5);
        ASSERT_EQ(Init(board).successes, 1);
        const Outcome added = Score([&](auto ok, auto err) { board.AddScore(c.amount, ok, err); });
        ASSERT_TRUE(added.row);
        EXPECT_EQ(added.row->score, c.expected);
        EXPECT_EQ(board.GetBoardPlayer()->score, c.expected);
        // The post keeps the full amount even where the local score was cut: 100 is sent although
        // the row grew by just 5. Requests pile up over the cases, so the newest is the last one.
        EXPECT_EQ(json::parse(social.RequestsTo(kScorePath).back().body).at("score"), c.amount);
    }
}

TEST_F(SocialLeaderboardTest, TheLocalScoreChangesAtOnceAndStaysAfterAFailedPost) {
    social.Answer(kBoardPath, test::ScriptedResponse::Ok(Board(json::array())));
    Leaderboard board(5);
    ASSERT_EQ(Init(board).successes, 1);

    social.Answer(kScorePath, test::ScriptedResponse::Status(500, R"({"msg":"down"})"));
    const Outcome failed = Score([&](auto ok, auto err) { board.SetScore(40, ok, err); });
    EXPECT_EQ(failed.errors, std::vector<std::string>{"down"});
    // The row went from 30 to 40 before the post failed, and the failure does not roll it back.
    EXPECT_EQ(board.GetBoardPlayer()->score, 40);
    EXPECT_EQ(json::parse(social.RequestsTo(kScorePath).at(0).body).at("operation"), "set");

    social.Answer(kScorePath, test::ScriptedResponse::Status(201));
    // With no row in the 201 answer, the success callback gets the local row with score 45.
    const Outcome created = Score([&](auto ok, auto err) { board.SetScore(45, ok, err); });
    ASSERT_TRUE(created.row);
    EXPECT_EQ(created.row->score, 45);
}

TEST_F(SocialLeaderboardTest, TheOwnRowIsPutInAndTheRowsSorted) {
    struct Case {
        const char* name;
        json global;
        json local;
        std::vector<std::string> globalIds;
        std::vector<std::string> localIds;
    };
    // Sorting is by falling score: a 100 and b 200 come out as b, a. Equal scores keep the
    // answer's order, so y stays before x at 50. The own row is added to an empty global list but
    // not to the local one, and in the last case it is left out of a filled global list, where its
    // 30 would have led.
    const std::vector<Case> cases = {
        {"empty_global_holds_only_the_own_row",
         json::array(),
         json::array({Row("a", 100)}),
         {"me"},
         {"a"}},
        {"own_row_replaced_and_ranked_equal_scores_keep_order",
         json::array({Row("y", 50), Row("x", 50), Row("me", 1), Row("z", 1)}),
         json::array({Row("a", 100), Row("b", 200)}),
         {"y", "x", "me", "z"},
         {"b", "a"}},
        {"not_listed_is_not_inserted",
         json::array({Row("a", 10), Row("b", 20)}),
         nullptr,
         {"b", "a"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        social.Answer(kBoardPath, test::ScriptedResponse::Ok(Board(c.global, c.local)));
        // A new board for each case, so that its Init fetches the board just scripted.
        Leaderboard board(5);
        ASSERT_EQ(Init(board).successes, 1);
        const Outcome got = Get(board);
        ASSERT_TRUE(got.board);
        EXPECT_EQ(Ids(got.board->global), c.globalIds);
        EXPECT_EQ(Ids(got.board->local), c.localIds);
    }
}

TEST_F(SocialLeaderboardTest, TheCacheServesTheBoardWithTheOwnRowRefreshed) {
    SetRemote("social_lb_caching_interval_seconds", "60");
    social.Answer(kBoardPath, test::ScriptedResponse::Ok(Board(json::array({Row("me", 1)}))));
    Leaderboard board(5);
    ASSERT_EQ(Init(board).successes, 1);
    // The scripted row says "P-me", so "Me" shows that the name was taken from the player's
    // profile.
    ASSERT_EQ(Get(board).board->global->GetRecords().at(0).playerName, "Me");

    social.Answer("/player/save", test::ScriptedResponse::Ok(PlayerJson("me", "Renamed")));
    bool saved = false;
    // The player is passed unchanged; the new name comes from the scripted save answer. Waiting
    // for the callback makes sure the profile is updated before the board is read again.
    Social::Instance().UpdatePlayer(
        Social::Instance().GetPlayer(), [&] { saved = true; }, nullptr, nullptr);
    ASSERT_TRUE(Await([&] { return saved; }));
    const Outcome second = Get(board);
    ASSERT_TRUE(second.board);
    EXPECT_EQ(second.board->global->GetRecords().at(0).playerName, "Renamed");
    EXPECT_EQ(social.RequestsTo(kBoardPath).size(), 1u) << "Init's board serves both calls";

    // One second more than the 60 second interval, so the cached board has expired and the next
    // read must send a request.
    StepSeconds(61);
    Get(board);
    EXPECT_EQ(social.RequestsTo(kBoardPath).size(), 2u) << "a stale board is fetched again";
}

TEST_F(SocialLeaderboardTest, AnAnswerWithoutABoardOrARowIsAnError) {
    struct Case {
        const char* name;
        test::ScriptedResponse row;
        test::ScriptedResponse board;
        std::string error;
    };
    // A board answered with 201 counts as missing even when its body is complete, and so does a
    // 200 without "global". The row_created case pairs a 201 row with a 200 board, so its error
    // comes from the row.
    const std::vector<Case> cases = {
        {"board_created", test::ScriptedResponse::Ok(Row("me", 1).dump()),
         test::ScriptedResponse::Status(201, Board(json::array())), "Leaderboard board is empty"},
        {"board_without_global", test::ScriptedResponse::Ok(Row("me", 1).dump()),
         test::ScriptedResponse::Ok(R"({"country":"PT"})"), "Leaderboard board is empty"},
        {"row_created", test::ScriptedResponse::Status(201), test::ScriptedResponse::Ok(Board({})),
         "Board player not initialized!"},
        {"board_failed", test::ScriptedResponse::Ok(Row("me", 1).dump()),
         test::ScriptedResponse::Status(500, R"({"msg":"board down"})"), "board down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        social.Answer(kRowPath, c.row);
        social.Answer(kBoardPath, c.board);
        Leaderboard board(5);
        const Outcome out = Init(board);
        EXPECT_EQ(out.successes, 0);
        EXPECT_EQ(out.errors, std::vector<std::string>{c.error});
        EXPECT_FALSE(board.IsInitialized());
        // In three of the cases the row arrived intact, yet a failed Init must not leave it behind
        // as the board's player.
        EXPECT_FALSE(board.GetBoardPlayer());
    }
    // The log is cleared at the start of each case, so these counts cover just the last one.
    // board_failed must stay at the end of the list. Both classes log the same message once.
    EXPECT_EQ(log.Count("<Leaderboard> board down"), 1);
    EXPECT_EQ(log.Count("<LeaderboardCache> board down"), 1);

    // A failed Init may run again.
    social.Answer(kBoardPath, test::ScriptedResponse::Ok(Board(json::array())));
    Leaderboard retried(5);
    social.Answer(kBoardPath, test::ScriptedResponse::Status(500, R"({"msg":"board down"})"));
    EXPECT_EQ(Init(retried).successes, 0);
    social.Answer(kBoardPath, test::ScriptedResponse::Ok(Board(json::array())));
    EXPECT_EQ(Init(retried).successes, 1);
    EXPECT_TRUE(retried.IsInitialized());
}

// The two calls fail for different reasons: a score needs the own row and a board read needs the
// cache, and both are set up by Init. The refusal arrives through the error callback.
TEST_F(SocialLeaderboardTest, BeforeInitScoresAndBoardsAreRefused) {
    Leaderboard board(5);
    const Outcome set = Score([&](auto ok, auto err) { board.SetScore(1, ok, err); });
    EXPECT_EQ(set.errors, std::vector<std::string>{"Board player not initialized!"});
    const Outcome got = Get(board);
    EXPECT_EQ(got.errors,
              std::vector<std::string>{"Leaderboard caching system is not initialized."});
}

}  // namespace
}  // namespace socialtest
