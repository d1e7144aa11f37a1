/*
 * Plays one player's whole session against scripted backend answers and a fake chat server:
 * sign-in, leaderboard, joining a team, a chat round trip and a kick. The stages form a single
 * test because each builds on the state left by earlier ones: the chat needs the team, and the
 * kick needs a running chat. Work finishes while frames are stepped, so each stage waits for its
 * result before the next one starts.
 */
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "chat/ChatSessionTestSupport.h"
#include "social/boards/Leaderboard.h"

namespace {

using nlohmann::json;

class SocialEndToEnd : public chattest::ChatSessionFixture {};

TEST_F(SocialEndToEnd, SignInLeaderboardTeamJoinChatRoundTrip) {
    // The backend's state: the player joins "t1" through the join call.
    auto joined = std::make_shared<std::atomic<bool>>(false);
    social.Answer("/player", [joined](const test::RecordedRequest&) {
        json player{{"social_id", "s-1"}, {"player_name", "Ann"}, {"level", 7}};
        // Until the join the answer has no "team" key at all, which is how the client learns that
        // the player has no team.
        if (*joined) player["team"] = {{"team_id", "t1"}};
        return test::ScriptedResponse::Ok(player.dump());
    });
    // The same fixed row answers both the user lookup and the score call, so the score stays 40
    // whatever is added.
    const json row{{"social_id", "s-1"}, {"player_name", "Ann"}, {"score", 40}};
    social.Answer("/leaderboard/get_user", test::ScriptedResponse::Ok(row.dump()));
    social.Answer("/leaderboard/5/score", test::ScriptedResponse::Ok(row.dump()));
    const json rival{{"social_id", "r-1"}, {"player_name", "Rival"}, {"score", 90}};
    social.Answer("/leaderboard/get_board_ext",
                  test::ScriptedResponse::Ok(
                      json{{"country", "PT"},
                           {"global", {{"next", 0}, {"records", json::array({rival, row})}}}}
                          .dump()));
    social.Answer("/team/suggest", test::ScriptedResponse::Ok("[" + TeamJson("t1", 0) + "]"));
    social.Answer("/team/join", [joined](const test::RecordedRequest&) {
        *joined = true;
        return test::ScriptedResponse::Ok(TeamJson("t1", 0));
    });

    // Sign-in with the team chat on: connected, personal channel joined, no team yet.
    SetRemote("tarvelon_team_chat_enabled", "true");
    InitSocial();
    ASSERT_TRUE(Until([] { return PersonalNotificationManager::IsJoined(); }));
    EXPECT_EQ(TarvelonChat::ConnectionState(), WebSocketState::Open);
    // Has to be seen before the join below, after which the backend would report a team.
    EXPECT_TRUE(Until([&] { return log.Contains("Player is not in a team"); }));

    // Leaderboard: the own row is ranked among the others.
    Leaderboard board(5);
    int inits = 0;
    std::optional<TarvelonSocial::Model::BoardPlayer> added;
    std::optional<TarvelonSocial::Model::LeaderboardContainer> ranking;
    std::vector<std::string> errors;
    const auto onError = [&](const std::string& e) { errors.push_back(e); };
    board.Init([&] { ++inits; }, onError);
    // Waiting for either outcome ends the stage as soon as an error arrives, instead of running
    // into the time limit.
    ASSERT_TRUE(Until([&] { return inits == 1 || !errors.empty(); }));
    board.AddScore(5, [&](const auto& r) { added = r; }, onError);
    ASSERT_TRUE(Until([&] { return added.has_value() || !errors.empty(); }));
    board.GetLeaderboard([&](const auto& b) { ranking = b; }, onError);
    ASSERT_TRUE(Until([&] { return ranking.has_value() || !errors.empty(); }));
    // Must come before the ranking is used: the wait above also ends on an error, and then there
    // may be no ranking.
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(ranking->global);
    const auto rows = ranking->global->GetRecords();
    ASSERT_EQ(rows.size(), 2u);
    // The rival's 90 stands before the player's 40.
    EXPECT_EQ(rows[0].socialId, "r-1");
    EXPECT_EQ(rows[1].socialId, "s-1");

    // Joining an open team raises the team-joined event.
    int teamJoined = 0;
    // Subscribed before the join so that the event cannot be missed. The handler refers to a local
    // counter and the event is reached without an instance, so it is unsubscribed once the stage
    // is done.
    auto joinedHandle = TeamManager::OnTeamJoined().Subscribe([&] { ++teamJoined; });
    auto suggested = TeamManager::SuggestedTeams();
    ASSERT_TRUE(Done(suggested));
    ASSERT_EQ(suggested.Result().size(), 1u);
    Team team = suggested.Result()[0];
    auto join = team.JoinAsync();
    ASSERT_TRUE(Done(join));
    ASSERT_TRUE(Until([&] { return teamJoined == 1; }));
    TeamManager::OnTeamJoined().Unsubscribe(joinedHandle);

    // The team chat joins the team's channel; a text comes back through the server.
    auto manager = StartTeamChat();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(SentSettled("connect", "team_t1", 1));
    std::vector<std::shared_ptr<TextMessage>> texts;
    auto newHandle = manager->OnNewMessage.Subscribe([&](TeamChatManager::MessagePtr m) {
        // Other kinds of message give a null cast and are skipped.
        if (auto text = std::dynamic_pointer_cast<TextMessage>(m)) texts.push_back(text);
    });
    std::vector<std::string> chatErrors;
    auto errorHandle = manager->OnChatError.Subscribe(
        [&](const std::string& title, const std::string& message) {
            chatErrors.push_back(title + ": " + message);
        });
    auto send = manager->SendTextMessageAsync("hello");
    ASSERT_TRUE(Done(send));
    EXPECT_TRUE(send.IsCompletedSuccessfully());
    // A finished send does not mean that the text has come back; that arrives separately through
    // OnNewMessage.
    ASSERT_TRUE(Until([&] { return !texts.empty(); }));
    EXPECT_EQ(texts[0]->Text, "hello");
    EXPECT_TRUE(chatErrors.empty());
    auto history = manager->GetHistoryAsync();
    ASSERT_TRUE(Done(history));
    ASSERT_EQ(history.Result().size(), 1u);
    // The history must hold the delivered message itself, with the same id and no second copy.
    EXPECT_EQ(history.Result()[0]->ID, texts[0]->ID);
    manager->OnNewMessage.Unsubscribe(newHandle);
    manager->OnChatError.Unsubscribe(errorHandle);

    // A kick notice on the personal channel: kicked, and the chat let go.
    int kicked = 0;
    auto kickedHandle = TeamManager::OnPlayerKicked().Subscribe([&] { ++kicked; });
    // The notice names s-1, the signed-in player, as its target, and comes over the personal
    // channel, not the team's.
    chat.SendCreated("player_s-1", test::FakeChatServer::Record("k-1", "srv", "kick", "kick",
                                                                {{"target_social_id", "s-1"}}));
    ASSERT_TRUE(Until([&] { return kicked == 1; }));
    // The test still holds the manager, so it can ask whether the kick disposed of it.
    EXPECT_TRUE(manager->IsDisposed());
    TeamManager::OnPlayerKicked().Unsubscribe(kickedHandle);
}

}  // namespace
