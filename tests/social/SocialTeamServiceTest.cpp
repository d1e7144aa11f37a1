/*
 * Drives the team facade against scripted HTTP answers and checks what callers, event subscribers
 * and the log get to see. A case scripts the answer for a route, starts the operation, steps
 * frames with AwaitTask until the task completes, then reads the result, the exception or an event
 * count. The answer has to be scripted before the call that uses it, and a result is read only
 * once the wait has succeeded. The team events are shared through TeamService, so handlers
 * subscribed in a case are removed again, by hand or by Listener's destructor.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "social/SocialTeamTestSupport.h"
#include "social/teams/TeamManager.h"
#include "social/teams/TeamService.h"

namespace socialtest {
namespace {

namespace M = TarvelonSocial::Model;
using nlohmann::json;

const char* const kRefusal = R"({"error_code":7,"msg":"Not a leader"})";

// Counts raises of a team event for the test's lifetime.
class Listener {
public:
    // The handler captures this to reach count, so a Listener must stay where it was built and
    // must not be copied while it is subscribed.
    explicit Listener(SocialEvent<>& event) : event_(event) {
        handle_ = event_.Subscribe([this] { ++count; });
    }
    // Members are still alive while the destructor body runs, so the handler is gone before the
    // counter it writes to.
    ~Listener() { event_.Unsubscribe(handle_); }
    int count = 0;

private:
    // Held by reference: the event has to outlive the listener, because the destructor uses it.
    SocialEvent<>& event_;
    engine::EventHandle handle_;
};

using SocialTeamServiceTest = TeamFixture;

// The same 403 body takes two routes to the caller: a failed kick arrives as a new exception
// around the original, a failed update as the original itself.
TEST_F(SocialTeamServiceTest, KickIsWrappedWhileUpdatePassesTheRefusalOnUnchanged) {
    social.Answer("/team/kick_member", test::ScriptedResponse::Status(403, kRefusal));
    auto kick = TeamService::KickMemberAsync("s2");
    ASSERT_TRUE(AwaitTask(kick));
    // FailureAs returns a bare pointer to the exception, and keep holds a share in that exception.
    // It is declared out here so that it lives as long as the pointer is read.
    std::exception_ptr keep;
    const auto* outer = FailureAs<TeamOperationException>(kick, keep);
    ASSERT_NE(outer, nullptr);
    EXPECT_STREQ(outer->what(), "Failed to kick team member");
    // The wrapper carries no HTTP details of its own; the 403 and code 7 are found on the inner
    // exception only.
    EXPECT_EQ(outer->HttpStatus, 0);
    EXPECT_TRUE(outer->Body.empty());
    std::exception_ptr innerKeep = outer->InnerException();
    ASSERT_TRUE(innerKeep);
    // An exception_ptr can only be examined by rethrowing it. An inner exception of another type
    // would pass this catch and fail the test.
    try {
        std::rethrow_exception(innerKeep);
    } catch (const TeamOperationException& inner) {
        EXPECT_EQ(inner.HttpStatus, 403);
        EXPECT_EQ(inner.ErrorCode, 7);
    }
    EXPECT_EQ(log.Count("<TeamService> Error kicking member: Not a leader"), 1);

    social.Answer("/team/update", test::ScriptedResponse::Status(403, kRefusal));
    auto update = TeamService::UpdateTeamAsync("N", 30, 1, 0, "D", 1);
    ASSERT_TRUE(AwaitTask(update));
    // The text is the backend's msg and the status is 403, so nothing was wrapped around it.
    // Reusing keep lets go of its share in the kick's exception, which is no longer needed here.
    const auto* same = FailureAs<TeamOperationException>(update, keep);
    ASSERT_NE(same, nullptr);
    EXPECT_STREQ(same->what(), "Not a leader");
    EXPECT_EQ(same->HttpStatus, 403);
    EXPECT_FALSE(log.Contains("<TeamService> Error updating team"));
}

TEST_F(SocialTeamServiceTest, MyTeamIdIsEmptyOnFailureAndWithoutATeam) {
    struct Case {
        const char* name;
        test::ScriptedResponse answer;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"in_a_team", test::ScriptedResponse::Ok(R"({"social_id":"me","team":{"team_id":"t7"}})"),
         "t7"},
        {"no_team", test::ScriptedResponse::Ok(PlayerJson("me", "Me")), ""},
        {"empty_body", test::ScriptedResponse::Ok(""), ""},
        {"failure", test::ScriptedResponse::Status(500, kRefusal), ""},
    };
    // Having no team, an empty body and a failed request all give the caller the same empty
    // string; only the log tells them apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        social.Answer("/player", c.answer);
        auto task = TeamService::GetMyTeamIdAsync();
        ASSERT_TRUE(AwaitTask(task));
        EXPECT_EQ(task.Result(), c.expected);
    }
    // Four cases ran and just the one with status 500 left an error line.
    EXPECT_EQ(log.Count("<TeamService> Error getting my team ID: Not a leader"), 1);
}

TEST_F(SocialTeamServiceTest, JoiningAnOpenTeamRaisesTeamJoinedBeforeTheTaskCompletes) {
    // Declared before the handler, which reads it by reference when the event is raised;
    // JoinTeamAsync fills it later.
    engine::Task<M::TeamResponse> task;
    std::vector<bool> completedAtRaise;
    auto handle = TeamService::OnTeamJoined.Subscribe(
        [&] { completedAtRaise.push_back(task.IsCompleted()); });

    // The second argument is the team type: 0 lets the player in at once and raises the event, 1
    // below does not.
    social.Answer("/team/join", test::ScriptedResponse::Ok(TeamJson("t1", 0)));
    task = TeamService::JoinTeamAsync("t1");
    ASSERT_TRUE(AwaitTask(task));
    EXPECT_EQ(task.Result().TeamId, "t1");
    // Exactly one entry, and it is false. A second raise would add an entry, and a raise after
    // completion would record true.
    EXPECT_EQ(completedAtRaise, std::vector<bool>{false});

    social.Answer("/team/join", test::ScriptedResponse::Ok(TeamJson("t2", 1)));
    task = TeamService::JoinTeamAsync("t2");
    ASSERT_TRUE(AwaitTask(task));
    EXPECT_EQ(completedAtRaise.size(), 1u) << "a closed team only files a request";

    // Success with an empty body is a fault here, because a join has to return a team.
    social.Answer("/team/join", test::ScriptedResponse::Ok(""));
    task = TeamService::JoinTeamAsync("t3");
    ASSERT_TRUE(AwaitTask(task));
    EXPECT_TRUE(task.IsFaulted()) << "an empty join answer is no team";
    EXPECT_TRUE(log.Contains("<TeamService> Error joining team t3: "));
    TeamService::OnTeamJoined.Unsubscribe(handle);
}

TEST_F(SocialTeamServiceTest, LeaveRaisesDisposeOnlyWhenTheBackendAgreed) {
    Listener dispose(TeamService::OnDispose);
    social.Answer("/team/leave", test::ScriptedResponse::Status(500, kRefusal));
    auto failed = TeamService::LeaveTeamAsync();
    ASSERT_TRUE(AwaitTask(failed));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_EQ(dispose.count, 0);

    // Leaving needs no team in the answer, so an empty body counts as agreement and the count goes
    // from 0 to 1.
    social.Answer("/team/leave", test::ScriptedResponse::Ok(""));
    auto left = TeamService::LeaveTeamAsync();
    ASSERT_TRUE(AwaitTask(left));
    EXPECT_FALSE(left.IsFaulted());
    EXPECT_EQ(dispose.count, 1);
}

TEST_F(SocialTeamServiceTest, AThrowingHandlerNeitherStopsTheOthersNorFailsTheOperation) {
    // Subscribed before the counting listener, so a raise that went in subscription order and
    // stopped at the first exception would leave later.count at 0.
    auto thrower = TeamService::OnTeamJoined.Subscribe([] { throw std::runtime_error("boom"); });
    Listener later(TeamService::OnTeamJoined);
    social.Answer("/team/join", test::ScriptedResponse::Ok(TeamJson("t1", 0)));
    auto task = TeamService::JoinTeamAsync("t1");
    ASSERT_TRUE(AwaitTask(task));
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(later.count, 1);
    EXPECT_EQ(log.Count("<TeamService> A team event handler failed: boom"), 1);
    TeamService::OnTeamJoined.Unsubscribe(thrower);
}

TEST_F(SocialTeamServiceTest, TriggersIgnoreNullMessagesAndMissingHandlers) {
    // Nobody has subscribed in this case yet; an exception from one of these four calls would fail
    // the test.
    TeamService::TriggerTeamJoined();
    TeamService::TriggerDispose();
    TeamService::TriggerPlayerKicked();
    TeamService::TriggerMemberJoined(std::make_shared<JoinAcceptMessage>());

    int raised = 0;
    auto joined = TeamService::OnMemberJoined.Subscribe([&](auto) { ++raised; });
    auto left = TeamService::OnMemberLeft.Subscribe([&](auto) { ++raised; });
    auto role = TeamService::OnMemberRoleUpdated.Subscribe([&](auto) { ++raised; });
    // All three events have a handler by now, so a null message that got through would show in
    // raised.
    TeamService::TriggerMemberJoined(nullptr);
    TeamService::TriggerMemberLeft(nullptr);
    TeamService::TriggerMemberRoleUpdated(nullptr);
    EXPECT_EQ(raised, 0);
    // A default-constructed message is delivered: the check is for null, not for empty content.
    TeamService::TriggerMemberRoleUpdated(std::make_shared<MemberRoleUpdatedMessage>());
    EXPECT_EQ(raised, 1);
    TeamService::OnMemberJoined.Unsubscribe(joined);
    TeamService::OnMemberLeft.Unsubscribe(left);
    TeamService::OnMemberRoleUpdated.Unsubscribe(role);
}

TEST_F(SocialTeamServiceTest, EmptyBodiesGiveNoWarStateAndAnEmptyTopStatList) {
    social.Answer("/team_war/state", test::ScriptedResponse::Ok(""));
    social.Answer("/team/top_stat", test::ScriptedResponse::Ok(""));
    // Both requests are started before either is waited for, so they may be under way together.
    auto state = TeamService::GetWarStateAsync("w1");
    auto top = TeamService::GetTeamTopStatAsync("wins", 5);
    ASSERT_TRUE(AwaitTask(state));
    ASSERT_TRUE(AwaitTask(top));
    // No state is a normal outcome that the caller has to test for before using the result, as is
    // done with filled below.
    EXPECT_FALSE(state.Result());
    EXPECT_TRUE(top.Result().empty());

    social.Answer("/team_war/state",
                  test::ScriptedResponse::Ok(R"({"state":{"my_team_id":"t1","outcome":"won"}})"));
    auto filled = TeamService::GetWarStateAsync("w1");
    ASSERT_TRUE(AwaitTask(filled));
    ASSERT_TRUE(filled.Result());
    EXPECT_EQ(filled.Result()->MyTeamId, "t1");
    EXPECT_TRUE(filled.Result()->IsFinished());
}

TEST_F(SocialTeamServiceTest, JoinRequestsKeepTheBackendsOrder) {
    // The repeated b is deliberate: b, a, b must come back as it is, neither sorted nor stripped
    // of duplicates.
    social.Answer(
        "/team/player_join_requests",
        test::ScriptedResponse::Ok(R"([{"team_id":"b"},{"team_id":"a"},{"team_id":"b"}])"));
    auto mine = TeamService::GetPlayerJoinRequestsAsync();
    ASSERT_TRUE(AwaitTask(mine));
    EXPECT_EQ(mine.Result(), (std::vector<std::string>{"b", "a", "b"}));

    social.Answer("/team/join_requests", test::ScriptedResponse::Ok("[" + MemberJson("z", 0) + "," +
                                                                    MemberJson("y", 0) + "]"));
    auto theirs = TeamService::GetJoinRequestsAsync();
    ASSERT_TRUE(AwaitTask(theirs));
    ASSERT_EQ(theirs.Result().size(), 2u);
    EXPECT_EQ(theirs.Result()[0].id, "z");
    // MemberJson nests the name P-y under player_info, so this also shows that the nested object
    // is read.
    EXPECT_EQ(theirs.Result()[1].name, "P-y");

    // This entry has an id but no role, score or player_info. The whole call fails with the
    // wrapper's text instead of returning a partly filled member.
    social.Answer("/team/join_requests", test::ScriptedResponse::Ok(R"([{"social_id":"x"}])"));
    auto malformed = TeamService::GetJoinRequestsAsync();
    ASSERT_TRUE(AwaitTask(malformed));
    std::exception_ptr keep;
    const auto* error = FailureAs<TeamOperationException>(malformed, keep);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->what(), "Failed to get team join requests");
}

TEST_F(SocialTeamServiceTest, PlayerStatUpdateGoesThroughTheTeamService) {
    social.Answer("/player/update_stat", test::ScriptedResponse::Ok(""));
    auto task = M::Player::UpdateStatAsync("wins", M::StatOp::Set, 9);
    ASSERT_TRUE(AwaitTask(task));
    EXPECT_FALSE(task.IsFaulted());
    // The call is made on the player model, yet exactly one request must reach the route, with
    // StatOp::Set written as the word set.
    const auto requests = social.RequestsTo("/player/update_stat");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(json::parse(requests[0].body).at("op"), "set");
}

}  // namespace
}  // namespace socialtest
