/*
 * Runs NativeWebSocketClient against a loopback server and checks what it reports: its state, its
 * events, its log lines and the results of its tasks. MakeClient wires a client to the fixture's
 * event record, and the tests step engine frames until a task or event arrives. Settle then leaves
 * time for surplus events, so the checks for exact counts and for silence mean something. Failures
 * take different routes: a failed connect raises OnError while its task succeeds, a lost
 * connection raises OnClose, and a refused send fails just its own task.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/ChatTestSupport.h"
#include "chat/NativeWebSocketClient.h"
#include "support/LoopbackWebSocketServer.h"

namespace chattest {
namespace {

using Server = test::LoopbackWebSocketServer;

// One row of the behaviour table: how the server answers the handshake, what it does next, and
// what the client must show once things have settled. A null act means the outcome of the
// handshake is itself the result.
struct ServerCase {
    const char* name;
    Server::Handshake handshake;
    // Run once the client is open (accepted cases only).
    std::function<void(Server&)> act;
    // State expected after the settling time, not right after the connect.
    WebSocketState state;
    int opens;
    std::string closeReason;  // "" for no close; a prefix otherwise
    std::string errorPrefix;  // "" for no error
    // Whole messages in order of arrival; the comparison is exact, so an extra one fails the case.
    std::vector<std::string> messages;
    std::string logLine;  // a line that must appear, or ""
};

class ChatTransportTest : public ChatFixture {
protected:
    // The subscriptions point at the fixture's event record, which outlives a client held by a
    // test body. Subscribing before the client is returned means that no event of the first
    // connect is missed.
    std::unique_ptr<NativeWebSocketClient> MakeClient(double handshakeSeconds = 15.0) {
        engine::WebSocket::Options options;
        options.handshakeTimeoutSeconds = handshakeSeconds;
        auto client = std::make_unique<NativeWebSocketClient>(options);
        events.Attach(*client);
        return client;
    }

    TransportEvents events;
};

TEST_F(ChatTransportTest, ServerBehaviours) {
    // A dropped connection is expected as a close with an error text as its reason, not as an
    // OnError. The rejected and the silent handshake are the reverse: one OnError, no OnClose and
    // no OnOpen.
    const std::vector<ServerCase> cases = {
        {"accept", Server::Handshake::Accept, nullptr, WebSocketState::Open, 1, "", "", {}, ""},
        {"reject_401", Server::Handshake::Reject, nullptr, WebSocketState::Closed, 0, "",
         "Connection Failed: ", {}, "<NativeWebSocketClient> Connection failed: "},
        {"silent_short_handshake", Server::Handshake::Silent, nullptr, WebSocketState::Closed, 0,
         "", "Connection Failed: ", {}, ""},
        {"close_1000", Server::Handshake::Accept, [](Server& s) { s.Close(1000, "bye"); },
         WebSocketState::Closed, 1, "NormalClosure", "", {},
         "<NativeWebSocketClient> Received close frame: NormalClosure"},
        {"close_without_status", Server::Handshake::Accept,
         [](Server& s) { s.CloseWithoutStatus(); }, WebSocketState::Closed, 1,
         "Connection closed by server", "", {}, ""},
        {"drop", Server::Handshake::Accept, [](Server& s) { s.Drop(); }, WebSocketState::Closed, 1,
         "WebSocket error: ", "", {}, "<NativeWebSocketClient> WebSocket error: "},
        {"fragmented_text", Server::Handshake::Accept,
         [](Server& s) { s.SendFragmented(R"({"type":"long message"})", 4); },
         WebSocketState::Open, 1, "", "", {R"({"type":"long message"})"}, ""},
        {"ping_byte_then_text", Server::Handshake::Accept,
         [](Server& s) {
             // A binary message that starts with 0x89 must be logged and not passed on as a
             // message. The text sent after it shows that the connection survives and that
             // delivery goes on.
             s.SendBinary(std::string("\x89\x01\x02", 3));
             s.SendText("{}");
         },
         WebSocketState::Open, 1, "", "", {"{}"},
         "<NativeWebSocketClient> Received ping frame (unexpected)"},
    };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning in place clears the last case's record but keeps its address, which the
        // subscriptions hold.
        events = {};
        log.Clear();
        Server::Options options;
        options.handshake = c.handshake;
        Server server(options);
        // A silent server never answers, so that case needs a short timeout to finish quickly. The
        // others get 15 seconds, so a slow host does not turn an accepted handshake into a
        // timeout.
        auto client = MakeClient(c.handshake == Server::Handshake::Silent ? 0.3 : 15.0);
        auto connect = client->ConnectAsync(server.Url("/chat?token=secret"), {});
        ASSERT_TRUE(Await(connect, 1200));
        // The outcome of a connect has to be read from the state and the events, since the task
        // succeeds for the rejected and silent servers too.
        EXPECT_TRUE(connect.IsCompletedSuccessfully()) << "a failed connect does not fail the task";
        if (c.act) {
            ASSERT_EQ(client->State(), WebSocketState::Open);
            // The server takes commands once it counts the connection.
            ASSERT_TRUE(server.WaitForConnections(1));
            c.act(server);
            const std::size_t wanted = c.messages.size();
            // Waits for the event that the case expects: a close if it names a reason, otherwise
            // the number of messages. The result is not checked here, because the comparisons
            // below tell more about what is missing.
            StepUntil([&] {
                return c.closeReason.empty() ? events.messages.size() >= wanted
                                             : !events.closes.empty();
            });
        }
        // The wait above ends at the first expected event. These extra frames let a second close,
        // a late error or a duplicate message show up before the counts are compared.
        Settle();
        EXPECT_EQ(client->State(), c.state);
        EXPECT_EQ(events.opens, c.opens);
        if (c.closeReason.empty()) {
            EXPECT_TRUE(events.closes.empty());
        } else {
            ASSERT_EQ(events.closes.size(), 1u);
            // rfind with position 0 can match just at the start, so this is a prefix test:
            // "WebSocket error: " passes whatever detail follows it.
            EXPECT_EQ(events.closes[0].rfind(c.closeReason, 0), 0u) << events.closes[0];
        }
        if (c.errorPrefix.empty()) {
            EXPECT_TRUE(events.errors.empty());
        } else {
            ASSERT_EQ(events.errors.size(), 1u);
            EXPECT_EQ(events.errors[0].rfind(c.errorPrefix, 0), 0u) << events.errors[0];
        }
        EXPECT_EQ(events.messages, c.messages);
        if (!c.logLine.empty()) {
            EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
        }
        EXPECT_FALSE(log.Contains("secret")) << "the query stays out of the log";
    }
}

TEST_F(ChatTransportTest, HandshakeCarriesTheHeaders) {
    Server server;
    auto client = MakeClient();
    ASSERT_TRUE(Await(client->ConnectAsync(server.Url("/chat"), {{"Authorization", "Bearer t-1"}})));
    ASSERT_EQ(server.Handshakes().size(), 1u);
    EXPECT_EQ(server.Handshakes()[0].Header("Authorization"), "Bearer t-1");
    EXPECT_TRUE(log.Contains("ConnectAsync called with URL: "));
}

TEST_F(ChatTransportTest, SendAfterTheServerClosedFails) {
    Server server;
    auto client = MakeClient();
    ASSERT_TRUE(Await(client->ConnectAsync(server.Url("/chat"), {})));
    auto sent = client->SendTextAsync("hello");
    ASSERT_TRUE(Await(sent));
    EXPECT_TRUE(sent.IsCompletedSuccessfully());
    // A completed send does not prove that the server has read the text, so the test waits for the
    // server before it looks at the message.
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.Messages()[0].data, "hello");

    server.Close(1000);
    // The client learns of the close through stepped frames; before that its state could still be
    // Open and the late send would be accepted.
    ASSERT_TRUE(StepUntil([&] { return !events.closes.empty(); }));
    auto late = client->SendTextAsync("late");
    // No frame is stepped between the call and this check, so the refusal has to be immediate.
    ASSERT_TRUE(late.IsCompleted());
    EXPECT_EQ(FailureOf(late).rfind("WebSocket is not open. State: ", 0), 0u) << FailureOf(late);
    EXPECT_TRUE(events.errors.empty()) << "a refused send is not a transport error";

    // A client that never connected refuses in the same way, but reports None as its state.
    const auto never = std::make_unique<NativeWebSocketClient>();
    auto unsent = never->SendTextAsync("x");
    EXPECT_EQ(FailureOf(unsent), "WebSocket is not open. State: None");
}

TEST_F(ChatTransportTest, RepeatedConnectsAndClosesChangeNothing) {
    Server server;
    auto client = MakeClient();
    auto first = client->ConnectAsync(server.Url("/chat"), {});
    // The state changes within the call itself, which lets the second connect below see that one
    // is under way.
    EXPECT_EQ(client->State(), WebSocketState::Connecting);
    auto during = client->ConnectAsync(server.Url("/chat"), {});
    EXPECT_TRUE(during.IsCompleted()) << "returns at once while connecting";
    ASSERT_TRUE(Await(first));
    auto again = client->ConnectAsync(server.Url("/chat"), {});
    EXPECT_TRUE(again.IsCompleted()) << "returns at once while open";
    // Gives a wrongly started second connection time to reach the server before the connections
    // are counted.
    Settle();
    EXPECT_EQ(server.ConnectionCount(), 1u);
    EXPECT_EQ(events.opens, 1);

    auto close = client->CloseAsync();
    // Made while the first close may still be running; it must return at once and not wait for the
    // closing handshake.
    auto closeAgain = client->CloseAsync();
    EXPECT_TRUE(closeAgain.IsCompleted());
    ASSERT_TRUE(Await(close));
    auto third = client->CloseAsync();
    EXPECT_TRUE(third.IsCompleted());
    Settle();
    EXPECT_EQ(client->State(), WebSocketState::Closed);
    EXPECT_TRUE(events.closes.empty()) << "a close of our own raises no OnClose";
    EXPECT_TRUE(events.errors.empty());
    ASSERT_TRUE(server.WaitForClientCloses(1));
    // The server sees a regular close with code 1000, even though close was called three times.
    EXPECT_EQ(server.ClientCloses()[0].code, 1000);
    EXPECT_TRUE(log.Contains("CloseAsync finished"));

    // A new connect after the close uses a fresh socket.
    ASSERT_TRUE(Await(client->ConnectAsync(server.Url("/chat"), {})));
    EXPECT_EQ(client->State(), WebSocketState::Open);
    // The record was not cleared in between, so this is one open for each of the two sockets.
    EXPECT_EQ(events.opens, 2);
}

TEST_F(ChatTransportTest, DisposeDropsTheConnectionWithoutAnEvent) {
    Server server;
    auto client = MakeClient();
    ASSERT_TRUE(Await(client->ConnectAsync(server.Url("/chat"), {})));
    client->Dispose();
    // The server has to notice the end of the connection; the client side stays silent, as after a
    // close of its own.
    ASSERT_TRUE(server.WaitForClosed(1));
    Settle();
    EXPECT_TRUE(events.closes.empty());
    EXPECT_TRUE(events.errors.empty());
    EXPECT_TRUE(log.Contains("Dispose called"));
}

TEST_F(ChatTransportTest, OversizedMessageClosesThroughTheCloseHandling) {
    Server server;
    // Built by hand because MakeClient sets no message limit. With a limit of 64, the 200-byte
    // text must end the connection and must not be delivered, not even in part.
    engine::WebSocket::Options options;
    options.maxMessageBytes = 64;
    NativeWebSocketClient client(options);
    events.Attach(client);
    ASSERT_TRUE(Await(client.ConnectAsync(server.Url("/chat"), {})));
    ASSERT_TRUE(server.WaitForConnections(1));
    server.SendText(std::string(200, 'x'));
    ASSERT_TRUE(StepUntil([&] { return !events.closes.empty(); }));
    EXPECT_EQ(client.State(), WebSocketState::Closed);
    EXPECT_TRUE(events.messages.empty());
}

}  // namespace
}  // namespace chattest
