/*
 * Checks the team and member objects built from server bodies, and the static facade that loads
 * and changes teams. The first group parses JSON into response models, converts them through the
 * same calls that real answers use, and looks at roles, stats, updates and member operations. The
 * second group scripts backend answers and checks how the facade treats failure: some calls log it
 * and return a default, others log it and let the task fault. It also checks how team events are
 * passed on to subscribers.
 */
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "social/SocialTeamTestSupport.h"
#include "social/teams/Team.h"
#include "social/teams/TeamManager.h"
#include "social/teams/TeamService.h"

namespace socialtest {
namespace {

namespace M = TarvelonSocial::Model;
using nlohmann::json;

// Malformed JSON makes the parse throw, so a mistake in a test body fails the test and does not
// give an empty model.
M::TeamResponse Response(const std::string& text) {
    return json::parse(text).get<M::TeamResponse>();
}

class SocialTeamObjectsTest : public TeamFixture {
protected:
    // Signs in as "me" so that the own record is known.
    void SignIn() {
        // The answer is scripted before Init because Init fetches the player itself.
        social.Answer("/player", test::ScriptedResponse::Ok(PlayerJson("me", "Me")));
        Social::Instance().Init(SocialConfig(TarvelonEnvironment::Production));
        ASSERT_TRUE(Await([] { return Social::Instance().Internal().IsInitialized(); }));
    }

    // Builds a team from pairs of id and role number by way of a full response body, so the
    // production conversion assigns the roles. The numbers 0 to 3 stand for requested, member,
    // co-leader and leader.
    static Team WithRoles(const std::vector<std::pair<std::string, int>>& members) {
        json list = json::array();
        for (const auto& [id, role] : members) list.push_back(json::parse(MemberJson(id, role)));
        return TeamService::FromTeamResponse(
            Response(json{{"team_id", "t1"}, {"team_members", list}}.dump()));
    }
};

TEST_F(SocialTeamObjectsTest, MembersProperLeaveJoinRequestersOut) {
    SignIn();
    const Team team = WithRoles({{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}});
    std::vector<std::string> ids;
    for (const TeamMember& m : team.GetTeamMembers()) ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "c", "d"}));
    // The filter works on what GetTeamMembers returns; the stored list still holds all four,
    // including the requester "a".
    EXPECT_EQ(team.members.size(), 4u);

    struct Case {
        const char* name;
        int role;
        bool member;
    };
    // Membership needs the signed-in player "me" in the list with a role of at least 1. A pending
    // request, role 0, does not count.
    for (const Case& c : {Case{"requested", 0, false}, Case{"member", 1, true},
                          Case{"coleader", 2, true}, Case{"leader", 3, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithRoles({{"x", 1}, {"me", c.role}}).IsMember(), c.member);
    }
    // A team with a leader but without "me" in it is not the player's own team.
    EXPECT_FALSE(WithRoles({{"x", 3}}).IsMember());
    EXPECT_FALSE(Team{}.IsMember());
}

TEST_F(SocialTeamObjectsTest, StatsAreLookedUpInTheCurrentObjectivesOnly) {
    // The body holds an entry with an empty id, the id "wins" twice, and one id that appears only
    // among the previous stats, so that each lookup rule has something to trip over.
    const Team team = TeamService::FromTeamResponse(Response(R"({
        "team_stat": {"current_stats": [{"id": "", "value": 1}, {"id": "wins", "value": 8},
                                        {"id": "wins", "value": 9}],
                      "previous_stats": [{"id": "old", "value": 5}]}})"));
    struct Case {
        const char* id;
        bool found;
        std::int64_t value;
    };
    // The first of two equal ids is taken, so "wins" gives 8 and not 9. An empty id finds nothing
    // although the list has such an entry, case matters, and "old" is not looked for in the
    // previous stats. A missing stat has a null pointer and the value 0.
    for (const Case& c : {Case{"", false, 0}, Case{"wins", true, 8}, Case{"Wins", false, 0},
                          Case{"old", false, 0}, Case{"none", false, 0}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(team.GetStat(c.id) != nullptr, c.found);
        EXPECT_EQ(team.GetStatValue(c.id), c.value);
    }
    EXPECT_EQ(Team{}.GetStat("wins"), nullptr);

    // A member made without a server record has no stat list at all, and lookups must handle that
    // like an unknown id.
    const TeamMember bare;
    EXPECT_FALSE(bare.stats);
    EXPECT_EQ(bare.GetStat("wins"), nullptr);
    EXPECT_EQ(bare.GetStatValue("wins"), 0);
    // A member's stats name their id `stat_meta_id`, unlike the team's stats, which use `id`.
    const TeamMember member = TeamMember::FromServerModel(
        json::parse(
            R"({"social_id":"m","player_info":{},"stats":[{"stat_meta_id":"wins","value":4}]})")
            .get<M::TeamMemberResponse>());
    EXPECT_EQ(member.GetStatValue("wins"), 4);
    EXPECT_EQ(member.GetStat(""), nullptr);
}

TEST_F(SocialTeamObjectsTest, ConversionsCopyWhatTheyOwnAndUpdatesKeepTheRest) {
    const M::TeamResponse first = Response(R"({
        "team_id": "t1", "name": "Old", "capacity": 20, "size": 2, "description": "d",
        "required_level": 3, "team_type": 1, "badge": 4, "online_count": 2, "country": "PT",
        "team_stat": {"current_stats": [{"id": "wins", "value": 3}]},
        "team_members": [{"social_id": "a", "role": 3, "score": 5, "score_2": 99, "helps": 2,
                          "status": 7,
                          "player_info": {"player_name": "Ann", "badge": 1, "status": 2,
                                          "profile_picture": "p", "level": 9,
                                          "is_online": true, "last_seen": 123}}]})");
    Team team = TeamService::FromTeamResponse(first);
    EXPECT_EQ(team.id, "t1");
    EXPECT_EQ(team.capacity, 20);
    EXPECT_EQ(team.type, M::TeamType::CLOSED);
    EXPECT_EQ(team.count, 2);
    EXPECT_EQ(team.country, "PT");
    EXPECT_EQ(team.teamScore, 0);
    ASSERT_EQ(team.members.size(), 1u);
    // This reference points into the team's member list, which the update further down empties, so
    // it must not be read after that.
    const TeamMember& ann = team.members[0];
    EXPECT_EQ(ann.role, M::TeamMemberRole::LEADER);
    // The record also holds a `score_2` of 99, which must not end up here.
    EXPECT_EQ(ann.score, 5);
    EXPECT_EQ(ann.status, 2) << "the player's status, not the member record's";
    EXPECT_EQ(ann.level, 9);
    EXPECT_TRUE(ann.isOnline);
    EXPECT_EQ(ann.lastSeen, 123);
    EXPECT_EQ(ann.GetProfile().playerName, "Ann");
    // The profile's id comes from the member record, since the nested player info has none.
    EXPECT_EQ(ann.GetProfile().socialId, "a");

    // The second body differs from the team in several fields to show which ones an update takes
    // over. Name and capacity change to "New" and 40. The id, count, country and stats keep their
    // old values, although the body brings another id, an online count of 9, another country and
    // an empty stat record.
    TeamService::UpdateFromResponse(
        Response(R"({"team_id":"other","name":"New","capacity":40,"online_count":9,
                     "country":"ES","team_stat":{}})"),
        team);
    EXPECT_EQ(team.id, "t1");
    EXPECT_EQ(team.name, "New");
    EXPECT_EQ(team.capacity, 40);
    EXPECT_EQ(team.count, 2);
    EXPECT_EQ(team.country, "PT");
    EXPECT_EQ(team.GetStatValue("wins"), 3);
    EXPECT_TRUE(team.members.empty()) << "a body without members empties the list";

    EXPECT_TRUE(TeamService::FromTeamResponse(Response(R"({"team_id":"t"})")).members.empty());
    // A missing response, or a member without player info, is rejected with an exception and not
    // turned into a half-filled object.
    EXPECT_THROW(TeamService::FromTeamResponse(std::nullopt), std::invalid_argument);
    EXPECT_THROW(TeamMember::FromServerModel(
                     json::parse(R"({"social_id":"x"})").get<M::TeamMemberResponse>()),
                 std::invalid_argument);
}

TEST_F(SocialTeamObjectsTest, TeamOperationsLogRefusalsAndKeepLocalState) {
    Team team = TeamService::FromTeamResponse(Response(TeamJson("t1", 0)));
    // This is a copy, so later changes to the team's member list do not affect it.
    const TeamMember leader = team.members.at(0);

    social.Answer("/team/kick_member", test::ScriptedResponse::Ok(""));
    auto kick = team.KickMemberAsync(leader);
    ASSERT_TRUE(AwaitTask(kick));
    EXPECT_EQ(team.members.size(), 1u) << "a kick shows only after the next fetch";

    // A refused promotion completes normally with false and a log line, so the caller has to check
    // the result and not wait for an exception.
    social.Answer("/team/promote_member", test::ScriptedResponse::Status(403, R"({"msg":"No"})"));
    auto promote = leader.PromoteMemberAsync();
    ASSERT_TRUE(AwaitTask(promote));
    EXPECT_FALSE(promote.Result());
    EXPECT_EQ(leader.role, M::TeamMemberRole::LEADER);
    EXPECT_TRUE(
        log.Contains("<TeamMember> Failed to promote member: Failed to promote team member"));

    social.Answer("/team/demote_member", test::ScriptedResponse::Ok(""));
    auto demote = leader.DemoteMemberAsync();
    ASSERT_TRUE(AwaitTask(demote));
    EXPECT_TRUE(demote.Result());
    // Success does not touch the local role either. As with the kick, the object keeps the state
    // of its last fetch.
    EXPECT_EQ(leader.role, M::TeamMemberRole::LEADER);

    social.Answer("/team/join_requests", test::ScriptedResponse::Status(500));
    auto requests = team.GetJoinRequestsAsync();
    ASSERT_TRUE(AwaitTask(requests));
    // An empty list can mean no requests or a failed call; only the log tells them apart.
    EXPECT_TRUE(requests.Result().empty());
    EXPECT_TRUE(log.Contains("<Team> Failed to get join requests: "));

    social.Answer("/team/join", test::ScriptedResponse::Ok(TeamJson("t1", 1)));
    // The name is spoiled on purpose, so that "Team t1" below can only come from the join answer
    // being copied into this team.
    team.name = "stale";
    auto join = team.JoinAsync();
    ASSERT_TRUE(AwaitTask(join));
    EXPECT_EQ(team.name, "Team t1");
    EXPECT_EQ(json::parse(social.RequestsTo("/team/join").at(0).body).at("team_id"), "t1");

    social.Answer("/team/update", test::ScriptedResponse::Status(403, R"({"msg":"No"})"));
    auto update = team.UpdateTeamInfoAsync("N", 1, M::TeamType::OPEN, "D", 1, 30);
    ASSERT_TRUE(AwaitTask(update));
    EXPECT_TRUE(update.IsFaulted()) << "an update failure reaches the caller";
}

using SocialTeamManagerTest = TeamFixture;

TEST_F(SocialTeamManagerTest, SearchAndSuggestions) {
    social.Answer("/team/suggest", test::ScriptedResponse::Ok("[" + TeamJson("s1", 0) + "]"));
    social.Answer("/team/search", test::ScriptedResponse::Ok("[" + TeamJson("q1", 0) + "]"));
    auto suggested = TeamManager::SuggestedTeams();
    auto emptySearch = TeamManager::Search("");
    auto search = TeamManager::Search("chefs");
    ASSERT_TRUE(AwaitTask(suggested) && AwaitTask(emptySearch) && AwaitTask(search));
    // One request is from SuggestedTeams and the other from the search with an empty text, which
    // is sent as a suggestion request.
    EXPECT_EQ(social.RequestsTo("/team/suggest").size(), 2u);
    ASSERT_EQ(search.Result().size(), 1u);
    EXPECT_EQ(search.Result()[0].id, "q1");
    EXPECT_EQ(suggested.Result().at(0).id, "s1");

    // A failed search gives an empty list, not a faulted task. The single log entry also shows
    // that the three successful calls before it logged nothing.
    social.Answer("/team/search", test::ScriptedResponse::Status(500, R"({"msg":"down"})"));
    auto failed = TeamManager::Search("chefs");
    ASSERT_TRUE(AwaitTask(failed));
    EXPECT_TRUE(failed.Result().empty());
    EXPECT_EQ(log.Count("<TeamManager> Error getting suggested teams: "), 1);
}

TEST_F(SocialTeamManagerTest, DefaultsAndRethrows) {
    social.Answer("/team/detail", test::ScriptedResponse::Status(404, R"({"msg":"unknown"})"));
    auto team = TeamManager::GetTeam("nope");
    ASSERT_TRUE(AwaitTask(team));
    // A team that could not be loaded comes back as a default object, so an empty id is the sign
    // of failure; the capacity of 50 is only the default.
    EXPECT_TRUE(team.Result().id.empty());
    EXPECT_EQ(team.Result().capacity, 50);
    EXPECT_TRUE(team.Result().members.empty());
    EXPECT_TRUE(log.Contains("<TeamManager> Error getting team: Failed to retrieve team nope"));

    const std::string body = R"({"error_code":1002,"msg":"Name taken"})";
    social.Answer("/team/create", test::ScriptedResponse::Status(409, body));
    auto create = TeamManager::CreateTeam("N", 1, "D", M::TeamType::OPEN, 1, 30);
    ASSERT_TRUE(AwaitTask(create));
    // An exception_ptr keeps its exception alive, so it is declared in the scope where `error` is
    // read. When it is used again for the next failure, `error` is set again too.
    std::exception_ptr keep;
    const auto* error = FailureAs<TeamOperationException>(create, keep);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->HttpStatus, 409);
    EXPECT_EQ(error->ErrorCode, 1002);
    EXPECT_EQ(log.Count("<TeamManager> Error creating team: "), 1);
    // The log line must carry status, code, message and raw body together, so that a failure can
    // be traced from the log alone.
    EXPECT_TRUE(
        log.Contains("<TeamManager> Error creating team: http=409 code=1002 msg=\"Name "
                     "taken\" body=\"" +
                     body + "\""));

    social.Answer("/team_coop_event/increment", test::ScriptedResponse::Status(500));
    auto increment = TeamManager::IncrementTeamCoopEvent(4, 10);
    ASSERT_TRUE(AwaitTask(increment));
    error = FailureAs<TeamOperationException>(increment, keep);
    ASSERT_NE(error, nullptr);
    // The answer has no body to take a message from, and the exception carries the operation's own
    // text.
    EXPECT_STREQ(error->what(), "Failed to increment team coop_event");
    EXPECT_TRUE(log.Contains("<TeamManager> Error incrementing Coop Event 4 by 10: "));

    social.Answer("/team_coop_event", test::ScriptedResponse::Status(500));
    auto coop = TeamManager::GetTeamCoopEvent(4);
    ASSERT_TRUE(AwaitTask(coop));
    // Unlike the increment above, a failed load gives a non-null default event with id 0 and empty
    // lists, so callers can read it without a null check.
    ASSERT_TRUE(coop.Result());
    EXPECT_EQ(coop.Result()->Id, 0);
    EXPECT_TRUE(coop.Result()->Members.empty());
    EXPECT_TRUE(coop.Result()->Rewards.empty());

    social.Answer("/team_war/add_score", test::ScriptedResponse::Status(500));
    auto war = TeamManager::AddWarScore("w", 5, 1);
    ASSERT_TRUE(AwaitTask(war));
    EXPECT_TRUE(war.IsFaulted());
}

TEST_F(SocialTeamManagerTest, EventsAreForwardedFromTheFirstUseOn) {
    auto message = std::make_shared<MemberLeftMessage>();
    message->SocialId = "gone";
    TeamService::TriggerMemberLeft(message);  // before any use: reaches nobody here

    // The facade's listeners go with its reset at the end of the test.
    std::vector<const MemberLeftMessage*> first, second;
    TeamManager::OnMemberLeft().Subscribe([&](auto m) { first.push_back(m.get()); });
    // The throwing handler sits between two good ones, so the test fails if an exception stops the
    // rest of the list.
    TeamManager::OnMemberLeft().Subscribe([](auto) { throw std::runtime_error("bad"); });
    TeamManager::OnMemberLeft().Subscribe([&](auto m) { second.push_back(m.get()); });
    // The message sent before the first use is not stored and replayed to later subscribers.
    EXPECT_TRUE(first.empty());

    TeamService::TriggerMemberLeft(message);
    // Comparing addresses shows that subscribers get the very message object that was triggered,
    // and get it once.
    EXPECT_EQ(first, std::vector<const MemberLeftMessage*>{message.get()});
    EXPECT_EQ(second, std::vector<const MemberLeftMessage*>{message.get()});
    EXPECT_EQ(log.Count("<TeamManager> A team event handler failed: bad"), 1);

    int kicked = 0;
    TeamManager::OnPlayerKicked().Subscribe([&] { ++kicked; });
    // Disposing the service must not cut the facade's link to it: the kick that follows is still
    // counted, and only once.
    TeamService::TriggerDispose();
    TeamService::TriggerPlayerKicked();
    EXPECT_EQ(kicked, 1);
}

}  // namespace
}  // namespace socialtest
