/*
 * Runs TarvelonChat's connection through its life against a fake chat server: the handshake and
 * its token, a refused start, a time-out, the retry loop after a loss, and a connect that
 * overtakes that loop. The tests usually call InitSocial before Connect, since connecting needs
 * the player's social id. Results are read from the server's handshakes, the captured log and the
 * game time at which log lines first appear.
 */
#include <string>

#include "chat/ChatSessionTestSupport.h"
#include "chat/JwtHelper.h"

namespace {

using chattest::ChatSessionFixture;

class ChatConnection : public ChatSessionFixture {
protected:
    // The game time at which the log first counts `count` lines holding `fragment`.
    double TimeOfLine(const std::string& fragment, int count, double maxSeconds) {
        // One step per frame at 60 frames a second, so 140 s allows 8400 steps.
        const int frames = static_cast<int>(maxSeconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            // Checked before stepping, so a line that is already in the log gives the current time
            // at once.
            if (log.Count(fragment) >= count) return engine::Time::time;
            StepAfterTheChatSocketAnswers();
        }
        // No game time is negative, so callers can tell a missing line with a check for at least
        // 0.
        return -1.0;
    }
};

TEST_F(ChatConnection, ConnectsWithTheTokenAndJoinsThePersonalChannelOnce) {
    InitSocial();
    Connect();
    ASSERT_EQ(chat.server.Handshakes().size(), 1u);
    const auto handshake = chat.server.Handshakes()[0];
    EXPECT_EQ(handshake.path, "/chat_server/api/v1/ws/ts");
    EXPECT_EQ(handshake.Header("Authorization"), "Bearer s-1");
    const std::string prefix = "social_id=s-1&token=";
    ASSERT_EQ(handshake.query.rfind(prefix, 0), 0u) << handshake.query;
    const std::string token = handshake.query.substr(prefix.size());
    const auto lastDot = token.rfind('.');
    ASSERT_NE(lastDot, std::string::npos);
    // The signature covers everything before the last dot, that is header and claims together, so
    // it is recomputed from that part with the test secret.
    EXPECT_EQ(token.substr(lastDot + 1),
              JwtHelper::CreateSignature(token.substr(0, lastDot), sdktest::kSecret));
    // The claims lie between the first and the last dot: for "h.c.s" the dots are at 1 and 3,
    // which takes one character from position 2.
    const std::string claims = token.substr(token.find('.') + 1, lastDot - token.find('.') - 1);
    EXPECT_EQ(claims.find(JwtHelper::Base64UrlEncode(std::string("\"social_id\""))),
              std::string::npos);
    ASSERT_TRUE(SentSettled("connect", "player_s-1", 1));

    // Already open: true at once, no new socket, nothing sent.
    auto again = TarvelonChat::ConnectAsync();
    ASSERT_TRUE(Done(again));
    EXPECT_TRUE(again.Result());
    EXPECT_EQ(chat.server.ConnectionCount(), 1u);
    EXPECT_TRUE(SentSettled("connect", "player_s-1", 1));
    EXPECT_TRUE(log.Contains("Connecting to WebSocket: ws://127.0.0.1:"));
    EXPECT_FALSE(log.Contains(token));
}

TEST_F(ChatConnection, EscapesTheSocialIdInTheAddress) {
    AnswerPlayer("a&b c#", "");
    InitSocial();
    Connect();
    ASSERT_EQ(chat.server.Handshakes().size(), 1u);
    // Left raw, the ampersand would end the parameter and the hash would start a fragment. The
    // channel name below keeps the id unescaped, as it travels in a message and not in the
    // address.
    EXPECT_EQ(chat.server.Handshakes()[0].query.rfind("social_id=a%26b+c%23&token=", 0), 0u)
        << chat.server.Handshakes()[0].query;
    EXPECT_TRUE(SentSettled("connect", "player_a&b c#", 1));
}

TEST_F(ChatConnection, EmptySocialIdFailsBeforeAnySocket) {
    auto connect = TarvelonChat::ConnectAsync();  // no own record yet
    ASSERT_TRUE(Done(connect));
    EXPECT_FALSE(connect.Result());
    EXPECT_TRUE(log.Contains(
        "ConnectAsync: Pre-connection error: Player social ID is empty for ConnectAsync."));
    EXPECT_EQ(chat.server.Handshakes().size(), 0u);
    EXPECT_FALSE(log.Contains("Connecting to WebSocket"));
}

TEST_F(ChatConnection, UnreachableServerGivesFalseAfterTheTimeOutWithoutReconnecting) {
    InitSocial();
    chat.server.Stop();
    const double start = engine::Time::time;
    auto connect = TarvelonChat::ConnectAsync();
    // Takes the game time of the first frame on which the task is complete, giving up after 1200
    // steps.
    const double ended = [&] {
        for (int i = 0; i < 20 * 60; ++i) {
            if (connect.IsCompleted()) return engine::Time::time;
            StepAfterTheChatSocketAnswers();
        }
        return -1.0;
    }();
    ASSERT_TRUE(connect.IsCompleted());
    EXPECT_FALSE(connect.Result());
    EXPECT_NEAR(ended - start, TarvelonChat::ConnectTimeoutSeconds, 0.1);
    EXPECT_TRUE(log.Contains("ConnectAsync: Connection attempt timed out."));
    // A first connect that fails must not start the retry loop, which is for losing an open
    // connection; ten more seconds give it time to show.
    StepSeconds(10);
    EXPECT_FALSE(TarvelonChat::IsAttemptingReconnection());
    EXPECT_FALSE(log.Contains("Reconnection attempt"));
}

TEST_F(ChatConnection, LossWithTheServerGoneRetriesFiveTimesWithCappedBackOff) {
    InitSocial();
    Connect();
    chat.server.Stop();
    ASSERT_TRUE(Until([] { return TarvelonChat::IsAttemptingReconnection(); }));
    const double lost = engine::Time::time;
    // Each failed attempt takes its 15 s time-out before the next wait.
    const double expected[] = {2, 2 + 15 + 4, 21 + 15 + 8, 44 + 15 + 16, 75 + 15 + 30};
    for (int n = 1; n <= 5; ++n) {
        const double at = TimeOfLine("Reconnection Loop: Attempting ConnectAsync", n, 140);
        ASSERT_GE(at, 0) << "attempt " << n;
        EXPECT_NEAR(at - lost, expected[n - 1], 0.1) << "attempt " << n;
    }
    EXPECT_EQ(log.Count("Waiting 30000ms."), 1);
    const double gaveUp = TimeOfLine("Max reconnection attempts reached. Stopping reconnection process.", 1, 20);
    // The fifth attempt starts at 120 s and takes its 15 s time-out as well, which gives 135.
    EXPECT_NEAR(gaveUp - lost, 135, 0.1);
    EXPECT_FALSE(TarvelonChat::IsAttemptingReconnection());
    StepSeconds(60);
    EXPECT_EQ(log.Count("Reconnection Loop: Attempting ConnectAsync"), 5);
}

TEST_F(ChatConnection, RegainDuringTheWaitEndsTheLoopWithoutItsConnect) {
    InitSocial();
    Connect();
    // Drop cuts the connection but leaves the server reachable, so the manual connect below can
    // succeed during the loop's first wait.
    chat.server.Drop();
    ASSERT_TRUE(Until([&] { return log.Contains("Reconnection attempt 1/5. Waiting 2000ms."); }));
    auto regain = TarvelonChat::ConnectAsync();
    ASSERT_TRUE(Done(regain));
    EXPECT_TRUE(regain.Result());
    ASSERT_TRUE(Until([&] { return log.Contains("Reconnection delay task was cancelled."); }));
    // Longer than the 2 s wait that was cancelled, so an attempt still pending would have been
    // logged by now.
    StepSeconds(5);
    EXPECT_FALSE(log.Contains("Reconnection Loop: Attempting ConnectAsync"));
    EXPECT_FALSE(TarvelonChat::IsAttemptingReconnection());
    EXPECT_EQ(TarvelonChat::ConnectionState(), WebSocketState::Open);
}

}  // namespace
