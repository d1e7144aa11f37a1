/*
 * Runs TeamChatManager end to end against a chat server on loopback and scripted social answers,
 * checking both the envelopes it sends and the message list, events and errors it shows. A test
 * scripts the player, team and join request answers first, then brings the manager up, because
 * starting it depends on them. After that it pushes server records or calls manager actions and
 * steps frames until the effect appears. Event handlers copy ids and error texts into vectors, so
 * order and duplicates can be compared as well as presence.
 */
#include <string>
#include <vector>

#include "chat/ChatSessionTestSupport.h"

namespace {

using test::FakeChatServer;

class ChatTeamChat : public chattest::ChatSessionFixture {
protected:
    // Subscribes only after the manager has come up, so events raised while it starts are not
    // recorded. A failed start records a test failure and returns null, which the caller must
    // still check before using the pointer.
    std::shared_ptr<TeamChatManager> Start() {
        InitSocial();
        auto manager = StartTeamChat();
        EXPECT_TRUE(manager);
        if (!manager) return nullptr;
        newHandle = manager->OnNewMessage.Subscribe(
            [this](TeamChatManager::MessagePtr m) { added.push_back(m->ID); });
        deleteHandle = manager->OnMessageDelete.Subscribe(
            [this](TeamChatManager::MessagePtr m) { deleted.push_back(m->ID); });
        errorHandle = manager->OnChatError.Subscribe(
            [this](const std::string& title, const std::string& message) {
                errors.push_back(title + ": " + message);
            });
        return manager;
    }
    // Sends a record from the server and steps until the log holds its quoted marker, for example
    // "created-a1" with the quotes, so that a1 cannot match a10. The log shows arrival even for
    // records the manager does not list, which lets a test check that nothing was added. A failed
    // wait leaves only this helper, not the calling test.
    void Push(const nlohmann::json& record, const std::string& channel = "team_t1") {
        chat.SendCreated(channel, record);
        const std::string marker = "\"created-" + record.value("id", std::string()) + "\"";
        ASSERT_TRUE(Until([&] { return log.Contains(marker); }));
    }
    static std::vector<std::string> Ids(const TeamChatManager& m) {
        std::vector<std::string> ids;
        for (const auto& message : m.Messages()) ids.push_back(message->ID);
        return ids;
    }

    engine::EventHandle newHandle, deleteHandle, errorHandle;
    // Message ids in the order their events came, and errors joined as "title: message".
    std::vector<std::string> added, deleted, errors;
};

TEST_F(ChatTeamChat, TwoCallsAtOnceShareOneManagerAndOneJoin) {
    InitSocial();
    // No frame is stepped between the two calls, so the second is made before the test has waited
    // for the first.
    auto first = TeamChatManager::GetCurrentTeamChatAsync();
    auto second = TeamChatManager::GetCurrentTeamChatAsync();
    ASSERT_TRUE(Done(first));
    ASSERT_TRUE(Done(second));
    ASSERT_TRUE(first.Result());
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(first.Result()->ChannelId(), "team_t1");
    EXPECT_TRUE(first.Result()->IsInitialized());
    // Waits for one join and then requires exactly one, so a second join already sent by then
    // fails the check.
    EXPECT_TRUE(SentSettled("connect", "team_t1", 1));
}

TEST_F(ChatTeamChat, NoTeamGivesNone) {
    // Replaces the fixture's player answer before the social client starts; the empty team id
    // leaves the team key out entirely.
    AnswerPlayer("s-1", "");
    InitSocial();
    EXPECT_EQ(StartTeamChat(), nullptr);
    // A failed task also gives a null manager, so the log text is what shows the reason.
    EXPECT_TRUE(log.Contains("Player is not in a team"));
}

TEST_F(ChatTeamChat, CreatedMessagesJoinTheListOnceAndRaiseMemberEvents) {
    auto manager = Start();
    ASSERT_TRUE(manager);
    int joined = 0, left = 0;
    auto joinedHandle = TeamService::OnMemberJoined.Subscribe([&](auto) { ++joined; });
    auto leftHandle = TeamService::OnMemberLeft.Subscribe([&](auto) { ++left; });
    // Of these seven records four are listed: the second a1 is a repeat, a2 is a join request
    // notice and x1 belongs to another channel. Both acceptances are listed, but only a4, whose
    // target is s-5, raises the joined event, since the target of a3 is the own player.
    Push(FakeChatServer::Record("a1", "s-2", "text", "text_message", "hi"));
    Push(FakeChatServer::Record("a1", "s-2", "text", "text_message", "again"));
    Push(FakeChatServer::Record("a2", "s-2", "join_request", "join_request", {{"social_id", "s-9"}}));
    Push(FakeChatServer::Record("a3", "s-2", "join_accept", "join_accept",
                                {{"social_id", "s-2"}, {"target_social_id", "s-1"}}));
    Push(FakeChatServer::Record("a4", "s-2", "join_accept", "join_accept",
                                {{"social_id", "s-2"}, {"target_social_id", "s-5"}}));
    Push(FakeChatServer::Record("a5", "s-2", "member_left", "member_left", {{"social_id", "s-5"}}));
    Push(FakeChatServer::Record("x1", "s-2", "text", "text_message", "elsewhere"), "team_t2");
    EXPECT_EQ(Ids(*manager), (std::vector<std::string>{"a1", "a3", "a4", "a5"}));
    EXPECT_EQ(added, (std::vector<std::string>{"a1", "a3", "a4", "a5"}));
    EXPECT_EQ(joined, 1) << "the own acceptance raises no member-joined event";
    EXPECT_EQ(left, 1);
    // These events are static and the handlers hold references to local counters, so they must be
    // removed before the test returns.
    TeamService::OnMemberJoined.Unsubscribe(joinedHandle);
    TeamService::OnMemberLeft.Unsubscribe(leftHandle);
}

TEST_F(ChatTeamChat, ActionsCheckInputAndConnectionAndSendTextRoundTrips) {
    auto manager = Start();
    ASSERT_TRUE(manager);
    // A braced list is evaluated left to right, which fixes the order of the errors compared
    // below.
    const std::vector<engine::Task<void>> invalid = {
        manager->SendTextMessageAsync("  "), manager->RequestHelpAsync(0),
        manager->GrantRewardAsync(0, "r"), manager->SendHelpAsync(""), manager->ClaimRewardAsync("")};
    for (const auto& t : invalid) ASSERT_TRUE(Done(t));
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Input Error: Message cannot be empty",
                          "Input Error: Help request amount must be positive",
                          "Input Error: Reward max receiver amount must be positive",
                          "Input Error: Target message ID is required",
                          "Input Error: Target message ID is required"}));
    errors.clear();
    auto send = manager->SendTextMessageAsync("hello");
    ASSERT_TRUE(Done(send));
    EXPECT_TRUE(send.IsCompletedSuccessfully());
    // A completed send does not mean the message is listed; it appears once the server's record
    // comes back, so this is waited for separately.
    ASSERT_TRUE(Until([&] { return !added.empty(); }));
    auto text = std::dynamic_pointer_cast<TextMessage>(manager->Messages().front());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text, "hello");
    EXPECT_EQ(LastSent("new_message")["payload"], (nlohmann::json{{"body", "hello"}}));

    // A help for a reward goes into the helped set and changes no message.
    Push(FakeChatServer::Record("r1", "s-2", "reward", "reward", {{"reward_id", "gold"}, {"max_receiver", 3}}));
    auto help = manager->SendHelpAsync("r1");
    ASSERT_TRUE(Done(help));
    EXPECT_TRUE(manager->HelpedMessageIds().contains("r1"));
    auto claim = manager->ClaimRewardAsync("r1");
    ASSERT_TRUE(Done(claim));
    auto reward = std::dynamic_pointer_cast<RewardMessage>(manager->Messages().back());
    ASSERT_TRUE(reward);
    EXPECT_TRUE(reward->IsClaimedByMe());
    EXPECT_TRUE(errors.empty());

    // Stopping the server, unlike dropping the connection, leaves nothing to reconnect to, so the
    // client stays offline for the rest of the test.
    chat.server.Stop();
    ASSERT_TRUE(Until([] { return TarvelonChat::ConnectionState() != WebSocketState::Open; }));
    // Counted after the client has noticed the loss, so a rise could only come from what follows.
    const std::size_t sent = chat.ClientEnvelopes().size();
    auto offline = manager->RequestHelpAsync(2);
    ASSERT_TRUE(Done(offline));
    EXPECT_EQ(errors, (std::vector<std::string>{"Connection Error: Not connected to chat"}));
    EXPECT_EQ(TarvelonChat::Client()->PendingMessageCount(), 0u) << "nothing queued";
    EXPECT_EQ(chat.ClientEnvelopes().size(), sent);
}

TEST_F(ChatTeamChat, ALostConnectionRejoinsTheChannel) {
    auto manager = Start();
    ASSERT_TRUE(manager);
    std::vector<bool> available;
    auto handle = manager->OnChatAvailableStatusChanged.Subscribe([&](bool a) { available.push_back(a); });
    // A join sent is not yet a join read: a drop before the server reads it
    // would lose it with the connection.
    ASSERT_TRUE(Until([&] { return Sent("connect", "team_t1") >= 1; }, 300));
    chat.server.Drop();
    // The loss must be seen first; otherwise the next wait would pass at once on the old, still
    // initialized state.
    ASSERT_TRUE(Until([&] { return !manager->IsInitialized(); }));
    ASSERT_TRUE(Until([&] { return manager->IsInitialized(); }, 1800));
    ASSERT_FALSE(available.empty());
    EXPECT_FALSE(available.front());
    EXPECT_TRUE(available.back());
    // On a loaded machine a rejoin may time out and be sent again, so only a
    // lower bound holds here.
    EXPECT_TRUE(Until([&] { return Sent("connect", "team_t1") >= 2; }, 300))
        << Sent("connect", "team_t1") << " joins";
    manager->OnChatAvailableStatusChanged.Unsubscribe(handle);
}

TEST_F(ChatTeamChat, HistoryDropsJoinRequestsAndAppendsTheLeadersPendingOnes) {
    AnswerJoinRequests({"s-8"});
    auto manager = Start();
    ASSERT_TRUE(manager);
    // Delivers h2 live before it also turns up in the history, so the two sources overlap on one
    // id.
    Push(FakeChatServer::Record("h2", "s-2", "text", "text_message", "seen"));
    chat.SetHistory("team_t1",
                    {FakeChatServer::Record("h1", "s-2", "text", "text_message", "old"),
                     FakeChatServer::Record("h2", "s-2", "text", "text_message", "seen"),
                     FakeChatServer::Record("h3", "s-2", "join_request", "join_request",
                                            {{"social_id", "s-7"}})});
    // Removes the live h2, so the later check proves that history raises no new-message event.
    added.clear();
    auto history = manager->GetHistoryAsync();
    // While one history request is running, another call completes at once with an empty result
    // and sends nothing, hence the single envelope counted below.
    auto busy = manager->GetHistoryAsync();
    ASSERT_TRUE(busy.IsCompleted());
    EXPECT_TRUE(busy.Result().empty());
    ASSERT_TRUE(Done(history));
    ASSERT_TRUE(history.IsCompletedSuccessfully());
    std::vector<std::string> returned;
    for (const auto& m : history.Result()) returned.push_back(m->ID);
    ASSERT_EQ(returned.size(), 3u);
    EXPECT_EQ(returned[0], "h1");
    EXPECT_EQ(returned[1], "h2");
    // Tests for a prefix, as the id carries a further part after the social id. The h3 request for
    // s-7 is gone, and the pending one for s-8 from the social answer stands last.
    EXPECT_EQ(returned[2].rfind("join_request_s-8_", 0), 0u);
    EXPECT_EQ(Ids(*manager).size(), 3u) << "h2 is not listed twice";
    EXPECT_EQ(manager->Messages().back()->Type, ChatMessageType::JOIN_REQUEST);
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(Sent("history_requested", "team_t1"), 1);
    const nlohmann::json payload = LastSent("history_requested")["payload"];
    EXPECT_EQ(payload["from_message_id"], "");
    EXPECT_EQ(payload["limit"], 100);
    EXPECT_TRUE(payload.contains("request_id"));

    // Called only after the first request has finished, or it would get the empty busy result.
    // Passing nullopt omits the start key, which the default call includes.
    auto withoutStart = manager->GetHistoryAsync(5, std::nullopt);
    ASSERT_TRUE(Done(withoutStart));
    EXPECT_FALSE(LastSent("history_requested")["payload"].contains("from_message_id"));
}

TEST_F(ChatTeamChat, HistoryWithoutAnAnswerTimesOut) {
    auto manager = Start();
    ASSERT_TRUE(manager);
    // Silenced only after the start, so that joining the channel is still answered.
    chat.SetReply(FakeChatServer::Reply::Silent);
    auto history = manager->GetHistoryAsync();
    ASSERT_TRUE(Until([&] { return Sent("history_requested", "team_t1") == 1; }));
    StepSeconds(TeamChatManager::HistoryTimeoutSeconds + 0.5);
    ASSERT_TRUE(history.IsCompleted());
    EXPECT_FALSE(history.IsCompletedSuccessfully());
    EXPECT_TRUE(log.Contains("History request timed out"));
}

TEST_F(ChatTeamChat, JoinNoticesRefreshTheLeadersJoinRequests) {
    AnswerJoinRequests({"s-8", "s-9"});
    auto manager = Start();
    ASSERT_TRUE(manager);
    // Two notices close together: each request is listed once.
    Push(FakeChatServer::Record("j1", "s-8", "join_request", "join_request", {{"social_id", "s-8"}}));
    Push(FakeChatServer::Record("j2", "s-9", "join_request", "join_request", {{"social_id", "s-9"}}));
    ASSERT_TRUE(Until([&] { return added.size() >= 2; }));
    // Lets a refresh that is still to come go out before the loopback is settled. Two notices that
    // each fetch two requests could otherwise give four entries unseen.
    StepSeconds(0.5);
    ASSERT_TRUE(SettleLoopback());
    EXPECT_EQ(added.size(), 2u);
    EXPECT_EQ(manager->Messages().size(), 2u);

    // s-8 was accepted elsewhere: the next notice removes its message.
    AnswerJoinRequests({"s-9"});
    // The notice concerns s-4, yet it triggers a new fetch, and s-8 is removed because the fresh
    // answer no longer has it.
    Push(FakeChatServer::Record("j3", "s-2", "join_reject", "join_reject",
                                {{"social_id", "s-2"}, {"target_social_id", "s-4"}}));
    ASSERT_TRUE(Until([&] { return deleted.size() == 1; }));
    EXPECT_EQ(deleted[0].rfind("join_request_s-8_", 0), 0u);
    EXPECT_EQ(manager->Messages().back()->Type, ChatMessageType::JOIN_REQUEST);
}

TEST_F(ChatTeamChat, AMemberWhoIsNoLeaderGetsNoJoinRequests) {
    // Role 1 replaces the fixture's role 3. The social answer still offers s-8, so the empty list
    // and history come from the player's role.
    AnswerTeam("t1", {{"s-1", 1}});
    AnswerJoinRequests({"s-8"});
    auto manager = Start();
    ASSERT_TRUE(manager);
    Push(FakeChatServer::Record("j1", "s-8", "join_request", "join_request", {{"social_id", "s-8"}}));
    auto history = manager->GetHistoryAsync();
    ASSERT_TRUE(Done(history));
    ASSERT_TRUE(SettleLoopback());
    EXPECT_TRUE(history.Result().empty());
    EXPECT_TRUE(manager->Messages().empty());
}

TEST_F(ChatTeamChat, AManagerOfAnotherTeamIsReplacedAndDisposed) {
    auto old = Start();
    ASSERT_TRUE(old);
    AnswerPlayer("s-1", "t2");
    // Clears the team state held from the first start, so the next call works from the new player
    // answer with t2.
    TeamManager::ResetForTests();
    auto current = StartTeamChat();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->ChannelId(), "team_t2");
    EXPECT_TRUE(old->IsDisposed());
    // Makes the client reconnect while the old manager is still held here, which would reveal a
    // channel that it had not let go.
    chat.server.Drop();
    ASSERT_TRUE(Until([&] { return current->IsInitialized() == false; }));
    ASSERT_TRUE(Until([&] { return current->IsInitialized(); }, 600));
    EXPECT_TRUE(SentSettled("connect", "team_t1", 1)) << "the old channel is not joined again";
}

TEST_F(ChatTeamChat, AKickNoticeDisposesTheManager) {
    auto manager = Start();
    ASSERT_TRUE(manager);
    // The kick arrives on the player's own channel, not the team's, and still disposes the team
    // manager.
    Push(FakeChatServer::Record("k1", "srv", "kick", "kick", {{"social_id", "s-2"}}), "player_s-1");
    EXPECT_TRUE(manager->IsDisposed());
    // An action on a disposed manager still completes, and its error reaches the handler
    // subscribed in Start.
    auto send = manager->SendTextMessageAsync("still here?");
    ASSERT_TRUE(Done(send));
    EXPECT_EQ(errors.back(), "Connection Error: Not connected to chat");
}

TEST_F(ChatTeamChat, InitStartsTheTeamChatOrTheBareConnectionBySwitch) {
    // Set before the social client starts, because the test never asks for the team chat itself:
    // the join counted below has to come from initialization.
    SetRemote("tarvelon_team_chat_enabled", "true");
    InitSocial();
    ASSERT_TRUE(Until([] { return PersonalNotificationManager::IsJoined(); }));
    EXPECT_TRUE(SentSettled("connect", "team_t1", 1));
}

}  // namespace
