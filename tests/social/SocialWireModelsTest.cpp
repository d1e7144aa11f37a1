/*
 * Pins down the JSON that the social models write and read. Requests are serialised by
 * GenericResponseOps::PrepareBodyJson and parsed back, so the checks see what the text really
 * holds; responses start as JSON literals and are turned into records with get<T>(). Most tests
 * are tables run by one loop, with the row's name or its JSON added to a failure. The tests share
 * no state, so they can run in any order.
 */
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/DateTime.h"
#include "sdk/requests/JsonFields.h"
#include "social/core/GenericResponseOps.h"
#include "social/core/Player.h"
#include "social/core/TeamRequests.h"
#include "social/core/TeamResponses.h"
#include "social/core/TopStatResponses.h"

namespace {

using namespace TarvelonSocial::Model;
using nlohmann::json;

// Going through the text and back makes member order and spacing irrelevant, and a body that is
// not valid JSON throws here and fails the calling test.
json BodyOf(const SocialBaseData& request) {
    return json::parse(GenericResponseOps::PrepareBodyJson(request));
}

struct RequestCase {
    const char* name;
    // Called inside the loop, so a row's request is built only once that row's trace is in place.
    std::function<json()> body;
    json expected;  // members that must hold exactly these values
    // Members that must be missing altogether; one written as null still counts as present and
    // fails the row.
    std::vector<const char*> absent;
};

// An unset member is not treated alike everywhere: get_team writes its team_id as null, while the
// two war ranking requests leave team_id out until it is set. The rows keep those two forms apart.
TEST(SocialWireModelsTest, RequestBodies) {
    const std::vector<RequestCase> cases = {
        {"search_null_term", [] { return BodyOf(SearchTeamsRequest()); }, {{"search", nullptr}}, {}},
        {"get_team_null_id", [] { return BodyOf(GetTeamRequest()); }, {{"team_id", nullptr}}, {}},
        {"create_team",
         [] {
             CreateTeamRequest r;
             r.Name = "Cooks";
             // CLOSED has to go out as the number 1. The members not set here must still be
             // written, the description as null and the badge and required level as 0.
             r.TeamType = static_cast<std::int32_t>(TeamType::CLOSED);
             r.Capacity = 30;
             return BodyOf(r);
         },
         {{"name", "Cooks"}, {"team_type", 1}, {"capacity", 30}, {"description", nullptr},
          {"badge", 0}, {"required_level", 0}},
         {}},
        {"kick_member", [] { KickMemberRequest r; r.TargetSocialId = "s-9"; return BodyOf(r); },
         {{"target_social_id", "s-9"}}, {}},
        {"increment_stat",
         [] { IncrementStatRequest r; r.IncrementValue = 3; r.StatId = "wins"; return BodyOf(r); },
         {{"incr_val", 3}, {"stat_meta_id", "wins"}}, {}},
        {"update_stat_set",
         [] { UpdateStatRequest r; r.Op = StatOp::Set; r.Val = 1LL << 40; return BodyOf(r); },
         {{"op", "set"}, {"val", 1LL << 40}, {"stat_meta_id", nullptr}}, {}},
        {"update_stat_incr", [] { return BodyOf(UpdateStatRequest()); }, {{"op", "incr"}}, {}},
        {"war_ranking_without_team",
         [] { TeamWarRankingRequest r; r.TeamWarId = "w-1"; return BodyOf(r); },
         {{"team_war_id", "w-1"}}, {"team_id"}},
        {"war_ranking_with_team",
         [] { TeamWarRankingRequest r; r.TeamId = "t-1"; return BodyOf(r); },
         {{"team_id", "t-1"}, {"team_war_id", nullptr}}, {}},
        {"war_phase_ranking_without_team",
         [] { TeamWarPhaseRankingRequest r; r.Phase = 2; return BodyOf(r); }, {{"phase", 2}},
         {"team_id"}},
        {"war_add_score",
         [] { TeamWarAddScoreRequest r; r.Score = 5; r.Phase = 1; return BodyOf(r); },
         {{"score", 5}, {"phase", 1}, {"team_war_id", nullptr}}, {}},
        {"coop_set_claimed",
         [] {
             TeamCoopEventSetClaimedRequest r;
             r.CoopEventId = 4;
             r.RewardId = 2;
             r.ScheduleId = 8;
             return BodyOf(r);
         },
         {{"coop_event_id", 4}, {"reward_id", 2}, {"schedule_id", 8}}, {}},
        {"player_update",
         [] {
             // The country and social id are filled in on purpose: their absence from the body
             // then shows that the update drops them, not that they were merely unset.
             Player p;
             p.playerName = "Ann";
             p.country = "NL";
             p.socialId = "s-1";
             p.level = 12;
             p.badge = 3;
             return BodyOf(PlayerUpdateRequest(p));
         },
         {{"player_name", "Ann"}, {"profile_picture", ""}, {"content", ""}, {"level", 12},
          {"badge", 3}, {"status", 0}},
         {"country", "social_id", "server_id", "team", "stats"}},
        {"leave_team_is_the_envelope", [] { return BodyOf(LeaveTeamRequest()); },
         {{"platform", "android"}}, {"team_id"}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const json body = c.body();
        // These two are expected in every body, so the rows don't list them.
        EXPECT_TRUE(body.contains("request_id"));
        EXPECT_TRUE(body.contains("session_id"));
        // Only the listed members are compared; further members in the body pass unless the row
        // names them as absent.
        for (const auto& [key, value] : c.expected.items()) {
            // This must be an ASSERT: body is const, and operator[] on a const json with a missing
            // key is undefined behaviour.
            ASSERT_TRUE(body.contains(key)) << key;
            EXPECT_EQ(body[key], value) << key;
        }
        for (const char* key : c.absent) EXPECT_FALSE(body.contains(key)) << key;
    }
}

TEST(SocialWireModelsTest, UpdateStatWithAnUnknownOperationWritesNoBody) {
    UpdateStatRequest request;
    // A value the writer has no word for. Writing must throw std::out_of_range with exactly this
    // message; an exception of another type escapes the catch and fails the test.
    request.Op = static_cast<StatOp>(2);
    try {
        GenericResponseOps::PrepareBodyJson(request);
        FAIL() << "a body was written";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "value");
    }
}

// Reading is lenient where writing throws: only the exact lower-case "set" gives Set, and other
// case, other types and null all fall back to Incr.
TEST(SocialWireModelsTest, StatOpReading) {
    const std::vector<std::pair<json, StatOp>> cases = {
        {"set", StatOp::Set}, {"incr", StatOp::Incr}, {"SET", StatOp::Incr},
        {7, StatOp::Incr},    {nullptr, StatOp::Incr}, {"", StatOp::Incr},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(StatOpJsonConverter::ReadJson(value), expected) << value.dump();
}

TEST(SocialWireModelsTest, ReadingKeepsDefaultsIgnoresUnknownsAndRejectsBadMembers) {
    // The level and server id sit exactly on the upper limits of their types, the largest values
    // that must still be read. The unknown member, nested data included, must be skipped without
    // an error.
    const Player full = json::parse(R"({
        "player_name": "Ann", "social_id": "s-1", "status": -3, "level": 9223372036854775807,
        "server_id": 2147483647, "unknown": {"deep": [1, 2]},
        "team": {"team_id": "t-1", "team_stat": {"current_stats": [{"id": "o", "goal": 10}]}},
        "stats": [{"stat_meta_id": "wins", "value": 4}]})")
                            .get<Player>();
    EXPECT_EQ(full.playerName, "Ann");
    EXPECT_EQ(full.status, -3);
    EXPECT_EQ(full.level, INT64_MAX);
    EXPECT_EQ(full.serverId, INT32_MAX);
    ASSERT_TRUE(full.team);
    EXPECT_EQ(full.team->TeamId, "t-1");
    EXPECT_FALSE(full.team->TeamMembers) << "no \"team_members\" is no member list";
    ASSERT_EQ(full.team->TeamStat.CurrentObjectives.size(), 1u);
    EXPECT_EQ(full.team->TeamStat.CurrentObjectives[0].Goal, 10);
    EXPECT_EQ(full.GetStatValue("wins"), 4);
    // A stat id with no entry reads as 0, so callers can't tell it from a stat whose value is 0.
    EXPECT_EQ(full.GetStatValue("losses"), 0);
    EXPECT_EQ(full.GetStatValue(""), 0);

    // An explicit null must act like a missing member and leave the default, for strings, numbers,
    // the optional team and the list alike.
    const Player nulls =
        json::parse(R"({"player_name": null, "status": null, "team": null, "stats": null})")
            .get<Player>();
    EXPECT_EQ(nulls.playerName, "");
    EXPECT_EQ(nulls.status, 0);
    EXPECT_FALSE(nulls.team);
    EXPECT_TRUE(nulls.stats.empty());

    // An empty array is a known but empty member list, unlike the missing member above, which
    // leaves the optional unset.
    const TeamResponse empty = json::parse(R"({"team_members": []})").get<TeamResponse>();
    ASSERT_TRUE(empty.TeamMembers);
    EXPECT_TRUE(empty.TeamMembers->empty());

    // Numbers out of range must be refused, not wrapped: 2147483648 would become -2147483648 in 32
    // bits, and 4294967296 would become 0. The nested rows show that an error inside the team or a
    // stat rejects the whole player.
    const std::vector<std::pair<const char*, const char*>> rejected = {
        {"int_over", R"({"status": 2147483648})"},
        {"int_under", R"({"badge": -2147483649})"},
        {"long_over", R"({"level": 9223372036854775808})"},
        {"float_over", R"({"server_id": 1e12})"},
        {"nested_over", R"({"team": {"size": 4294967296}})"},
        {"stat_over", R"({"stats": [{"value": 18446744073709551615}]})"},
        {"wrong_type", R"({"level": "high"})"},
        {"not_an_object", R"([1, 2])"},
    };
    for (const auto& [name, text] : rejected)
        EXPECT_THROW(json::parse(text).get<Player>(), nlohmann::json::type_error) << name;
}

TEST(SocialWireModelsTest, RecordsSurviveTheirOwnJson) {
    Player player;
    player.playerName = "Ann";
    player.level = 1LL << 50;
    player.team = TeamResponse{};
    player.team->TeamMembers = std::vector<TeamMemberResponse>(1);
    // emplace creates the optional player info and returns it, so the flag is set on a record
    // three levels below the player.
    player.team->TeamMembers->front().PlayerInfo.emplace().IsOnline = true;
    // The id is the second member and the value the fourth, which is why the lookup of "wins"
    // below has to give 9 and not 3.
    player.stats.push_back({"Wins", "wins", 3, 9});
    const Player back = json(player).get<Player>();
    EXPECT_EQ(back.level, 1LL << 50);
    // Each optional is checked before it is dereferenced, so a level lost on the way fails the
    // test instead of crashing it.
    ASSERT_TRUE(back.team && back.team->TeamMembers);
    ASSERT_TRUE(back.team->TeamMembers->front().PlayerInfo);
    EXPECT_TRUE(back.team->TeamMembers->front().PlayerInfo->IsOnline);
    EXPECT_EQ(back.GetStatValue("wins"), 9);

    // The response is a bare JSON array with no enclosing object, and it is used like a vector.
    const auto entries = json::parse(R"([{"name": "n", "value": 5, "player": {"social_id": "s"}}])")
                             .get<PlayerTopStatResponse>();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Player.socialId, "s");
}

TEST(SocialWireModelsTest, BoardPlayerCopies) {
    Player player;
    player.playerName = "Ann";
    player.socialId = "s-1";
    player.serverId = 4;
    BoardPlayer row;
    row.score = 50;
    row.teamInfo = TeamInfo{"t-1", "Cooks"};
    // Runs after the score and team are set, so the checks below can tell whether the copy
    // overwrote them.
    row.FillBaseData(player);
    EXPECT_EQ(row.playerName, "Ann");
    EXPECT_EQ(row.score, 50) << "the score is not the player's";
    EXPECT_EQ(row.GetTeamInfo().teamName, "Cooks") << "the team is not the player's";
    const BoardPlayer copy = row.Clone();
    EXPECT_EQ(copy.score, 50);
    EXPECT_EQ(copy.GetTeamInfo().teamId, "t-1");
    // A row without team info still hands back a TeamInfo, so callers need no check first.
    EXPECT_EQ(BoardPlayer().GetTeamInfo().teamId, "");
}

// A date without an offset counts as UTC, and one with an offset is converted: 12:00 at +02:00 is
// 10:00 UTC. Unreadable, null and missing dates all give MinValue instead of throwing.
TEST(SocialWireModelsTest, WarStateDates) {
    using engine::DateTime;
    using engine::DateTimeKind;
    const DateTime noon(2026, 3, 14, 12, 0, 0, DateTimeKind::Utc);
    const DateTime ten(2026, 3, 14, 10, 0, 0, DateTimeKind::Utc);
    const std::vector<std::pair<json, DateTime>> cases = {
        {json{{"end_date", "2026-03-14T12:00:00"}}, noon},
        {json{{"end_date", "2026-03-14T12:00:00Z"}}, noon},
        {json{{"end_date", "2026-03-14T12:00:00+02:00"}}, ten},
        {json{{"end_date", "soon"}}, DateTime::MinValue()},
        {json{{"end_date", nullptr}}, DateTime::MinValue()},
        {json::object(), DateTime::MinValue()},
    };
    for (const auto& [body, expected] : cases) {
        const WarState state = body.get<WarState>();
        EXPECT_EQ(state.EndDateUtc(), expected) << body.dump();
        // No row has a start date, so reading the end date must not fill it in.
        EXPECT_EQ(state.StartDateUtc(), DateTime::MinValue());
    }
    // The reader also has to take a space in place of the "T" and a time without seconds.
    const WarState start = json{{"phase_1_start_date", "2026-03-14 10:00"}}.get<WarState>();
    EXPECT_EQ(start.StartDateUtc(), ten);
    EXPECT_EQ(start.StartDateUtc().Kind(), DateTimeKind::Utc);
}

// A war is finished once its outcome holds text other than "unfinished"; missing, null and empty
// outcomes mean it is still running.
TEST(SocialWireModelsTest, WarStateIsFinished) {
    const std::vector<std::pair<json, bool>> cases = {
        {json::object(), false},           {json{{"outcome", nullptr}}, false},
        {json{{"outcome", ""}}, false},    {json{{"outcome", "unfinished"}}, false},
        {json{{"outcome", "won"}}, true},  {json{{"outcome", "draw"}}, true},
    };
    for (const auto& [body, finished] : cases)
        EXPECT_EQ(body.get<WarState>().IsFinished(), finished) << body.dump();
}

TEST(SocialWireModelsTest, CheckedIntegerReads) {
    struct Case {
        json value;
        bool accepted;
    };
    // Whole floats pass and fractions are refused rather than cut: 2.0 is accepted, 1.9 is not
    // read as 1. -1e10 is whole but below the 32-bit range. A bool is not taken as 1. In a failure
    // message the NaN row prints as null, because JSON has no NaN.
    const std::vector<Case> int32Cases = {
        {2147483647, true},  {-2147483648, true}, {2147483648u, false}, {-2147483649LL, false},
        {2.0, true},         {1.9, false},        {-1e10, false},        {json(NAN), false},
        {true, false},
    };
    for (const Case& c : int32Cases) {
        json object = {{"n", c.value}};
        std::int32_t field = 0;
        if (c.accepted)
            EXPECT_NO_THROW(sdkjson::Read(object, "n", field)) << c.value.dump();
        else
            EXPECT_THROW(sdkjson::Read(object, "n", field), nlohmann::json::type_error)
                << c.value.dump();
    }
    // The optional overload needs the same check: UINT64_MAX forced into a signed 64-bit field
    // would turn into -1.
    std::optional<std::int64_t> big;
    json huge = {{"n", UINT64_MAX}};
    EXPECT_THROW(sdkjson::Read(huge, "n", big), nlohmann::json::type_error);
}

}  // namespace
