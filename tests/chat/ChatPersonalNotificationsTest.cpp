/*
 * Checks that PersonalNotificationManager turns kick and join_accept messages on the player's own
 * channel into TeamService events, and that it joins that channel again after a loss. The fixture
 * subscribes to three of those events and appends a word for each to one list, so a test can
 * compare both what fired and in which order. Joins are counted from the connect messages sent,
 * where the connection and the listener each add one.
 */
#include <string>
#include <vector>

#include "chat/ChatSessionTestSupport.h"

namespace {

class ChatPersonalNotifications : public chattest::ChatSessionFixture {
protected:
    void SetUp() override {
        ChatSessionFixture::SetUp();
        // The handles are stored in the order of subscription, and TearDown picks them by index,
        // so both lists must change together.
        handles.push_back(TeamService::OnDispose.Subscribe([this] { events.push_back("dispose"); }));
        handles.push_back(TeamService::OnPlayerKicked.Subscribe([this] { events.push_back("kicked"); }));
        handles.push_back(TeamService::OnTeamJoined.Subscribe([this] { events.push_back("joined"); }));
    }
    // The listeners capture this fixture, while the events belong to TeamService, so they are
    // removed before the fixture goes away.
    void TearDown() override {
        TeamService::OnDispose.Unsubscribe(handles[0]);
        TeamService::OnPlayerKicked.Unsubscribe(handles[1]);
        TeamService::OnTeamJoined.Unsubscribe(handles[2]);
        ChatSessionFixture::TearDown();
    }
    void Listen() {
        auto init = PersonalNotificationManager::InitializeAsync();
        // A failure here leaves Listen but not the test that called it.
        ASSERT_TRUE(Done(init));
    }

    std::vector<std::string> events;
    std::vector<engine::EventHandle> handles;
};

TEST_F(ChatPersonalNotifications, InitializingTwiceKeepsOneListenerAndOneJoin) {
    InitSocial();
    Connect();
    Listen();
    Listen();
    EXPECT_TRUE(PersonalNotificationManager::IsJoined());
    // One from the connection itself, one from the listener.
    EXPECT_TRUE(SentSettled("connect", "player_s-1", 2));
}

TEST_F(ChatPersonalNotifications, NoticesBecomeTeamEventsOnlyOnTheOwnChannel) {
    InitSocial();
    Connect();
    Listen();
    struct Case {
        const char* name;
        const char* channel;
        const char* kind;
        std::vector<std::string> events;
    };
    // A kick must raise dispose before kicked, which the list comparison checks along with the
    // names.
    const std::vector<Case> cases = {
        {"kick", "player_s-1", "kick", {"dispose", "kicked"}},
        {"upper_case_kick", "player_s-1", "KICK", {"dispose", "kicked"}},
        {"kick_for_another_player", "player_s-2", "kick", {}},
        {"kick_on_a_team_channel", "team_t1", "kick", {}},
        {"join_accept", "player_s-1", "join_accept", {"joined"}},
        {"other_kind", "player_s-1", "text", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Each case gets its own id, as the log is not cleared in between and an earlier line
        // would end the wait below too soon.
        const std::string id = "n-" + std::to_string(++n);
        chat.SendCreated(c.channel, test::FakeChatServer::Record(id, "srv", c.kind, "kick",
                                                                 {{"social_id", "leader"}}));
        // Waits for the message in the log rather than for an event, because half of the cases
        // expect no event at all.
        ASSERT_TRUE(Until([&] { return log.Contains("\"created-" + id + "\""); }));
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(ChatPersonalNotifications, ARegainJoinsThePersonalChannelAgain) {
    InitSocial();
    Connect();
    Listen();
    ASSERT_TRUE(SentSettled("connect", "player_s-1", 2));
    chat.server.Drop();
    ASSERT_TRUE(Until([] { return !PersonalNotificationManager::IsJoined(); }));
    ASSERT_TRUE(Until([] { return PersonalNotificationManager::IsJoined(); }, 600));
    // The connection's own join and the listener's.
    EXPECT_TRUE(SentSettled("connect", "player_s-1", 4));
}

TEST_F(ChatPersonalNotifications, AListenerMadeWhileClosedJoinsAtTheNextConnect) {
    InitSocial();
    auto connect = TarvelonChat::ConnectAsync();
    // The connect above is deliberately not awaited, so the listener finds the socket not yet open
    // and has to join later.
    Listen();
    EXPECT_TRUE(log.Contains("TarvelonChat not connected, will retry on connection"));
    EXPECT_FALSE(PersonalNotificationManager::IsJoined());
    ASSERT_TRUE(Done(connect));
    ASSERT_TRUE(Until([] { return PersonalNotificationManager::IsJoined(); }));
    EXPECT_TRUE(SentSettled("connect", "player_s-1", 2));
}

TEST_F(ChatPersonalNotifications, ADisposedListenerIgnoresAKick) {
    InitSocial();
    Connect();
    Listen();
    PersonalNotificationManager::Dispose();
    chat.SendCreated("player_s-1", test::FakeChatServer::Record("n-1", "srv", "kick", "kick", {}));
    // Once the message is in the log it has arrived, so an empty list means that it was ignored
    // and not that it is late.
    ASSERT_TRUE(Until([&] { return log.Contains("\"created-n-1\""); }));
    EXPECT_TRUE(events.empty());
}

}  // namespace
