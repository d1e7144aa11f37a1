/*
 * Drives a WebSocket client against an in-process loopback server and checks what both ends see.
 * Client events reach the socket's handlers when the main thread drains its queue, so a test must
 * pump to observe them, while the server's own Wait calls look at the other end without draining.
 * The fixture's Open attaches a Recorder, connects and waits for both sides; the test then sends,
 * closes, aborts or destroys and compares the recorded text. Cases where the connect must fail or
 * be cut short attach the recorder themselves, because Open insists on success.
 */
#include "platform/net/WebSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "platform/async/TaskScheduler.h"
#include "support/HangDeadline.h"
#include "support/LoopbackWebSocketServer.h"

namespace engine {

// Found by the test framework through the type's namespace.
inline void PrintTo(WebSocketState state, std::ostream* os) { *os << ToString(state); }

namespace {

using test::LoopbackWebSocketServer;

// Drains the main-thread queue until done() holds. The condition is tested before the time, so one
// that already holds succeeds even with no time left, and whatever the last drain delivered still
// counts. False means the limit ran out, which callers treat as a hang.
bool PumpUntil(const std::function<bool()>& done, double seconds = test::kHangSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        // Sleeps for up to the remaining time instead of spinning. A wait that ends without work
        // just goes round again, where the condition and the clock decide.
        if (MainThread::WaitForWork(left)) MainThread::Drain();
    }
    return true;
}

// Every event a socket raised, in order, as text.
struct Recorder {
    // Order across all four handlers is kept here; the vectors below hold the full payloads of
    // single kinds for closer checks.
    std::vector<std::string> events;
    std::vector<WebSocketMessage> messages;
    std::vector<WebSocketCloseInfo> closes;
    std::vector<std::string> errors;

    // The handlers hold a pointer to this recorder, so it must not move, and it must be alive
    // whenever a drain can still deliver events from the socket.
    void Attach(WebSocket& socket) {
        socket.onOpen = [this] { events.push_back("open"); };
        socket.onMessage = [this](const WebSocketMessage& m) {
            // The prefix keeps a text frame and a binary frame with equal bytes apart: a text
            // message "a" is logged as "text:a".
            events.push_back((m.binary ? "binary:" : "text:") + m.data);
            messages.push_back(m);
        };
        socket.onError = [this](const std::string& e) {
            events.push_back("error");
            errors.push_back(e);
        };
        socket.onClose = [this](const WebSocketCloseInfo& c) {
            events.push_back("close");
            closes.push_back(c);
        };
    }
    // Compares whole entries, so Has("text") does not find "text:a". Suited to "open", "error" and
    // "close", which carry no payload.
    bool Has(const std::string& event) const {
        for (const auto& e : events) {
            if (e == event) return true;
        }
        return false;
    }
};

class WebSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before any pumping, since the test's thread is the one that will wait and
        // drain. The drain then runs off work left queued earlier, so it cannot show up among this
        // test's events.
        MainThread::MarkCurrent();
        MainThread::Drain();
    }
    void TearDown() override {
        // The sockets made in the test body are already destroyed here; their leftover queue
        // entries run before the scheduler is reset.
        MainThread::Drain();
        TaskScheduler::Reset();
    }

    // Connects `socket` to `server` and waits until both ends see it open.
    void Open(WebSocket& socket, LoopbackWebSocketServer& server, Recorder& recorder,
              const WebSocket::Headers& headers = {}) {
        recorder.Attach(socket);
        // Read before connecting, so a second connect to the same server waits for one connection
        // more than it already had instead of being satisfied by the old one.
        std::size_t before = server.ConnectionCount();
        // A failed ASSERT returns from Open alone; the calling test carries on with its next line.
        ASSERT_TRUE(socket.Connect(server.Url("/chat_server/api/v1/ws/ts?social_id=p1&token=t0k3n"),
                                   headers));
        // Stopping on an error as well lets a refused connect fail right away with its message,
        // rather than after the whole hang limit.
        ASSERT_TRUE(PumpUntil([&] { return recorder.Has("open") || recorder.Has("error"); }));
        ASSERT_TRUE(recorder.Has("open")) << (recorder.errors.empty() ? "" : recorder.errors[0]);
        // The client can report open before the server has registered the connection, and tests
        // send from the server straight after this.
        ASSERT_TRUE(server.WaitForConnections(before + 1));
    }

    // The framework builds a new fixture for every test, so handshake, message and close counts
    // begin afresh.
    LoopbackWebSocketServer server;
};

TEST_F(WebSocketTest, ConnectsWithTheRequestHeadersAndTarget) {
    WebSocket socket;
    Recorder r;
    EXPECT_EQ(socket.State(), WebSocketState::None);
    Open(socket, server, r, {{"Authorization", "Bearer p1"}, {"X-Client", "restaurant"}});
    EXPECT_EQ(socket.State(), WebSocketState::Open);
    auto handshakes = server.Handshakes();
    // One handshake exactly; the refused second Connect at the end comes after this snapshot.
    ASSERT_EQ(handshakes.size(), 1u);
    EXPECT_EQ(handshakes[0].path, "/chat_server/api/v1/ws/ts");
    EXPECT_EQ(handshakes[0].query, "social_id=p1&token=t0k3n");
    EXPECT_EQ(handshakes[0].Header("Authorization"), "Bearer p1");
    EXPECT_EQ(handshakes[0].Header("X-Client"), "restaurant");
    EXPECT_FALSE(socket.Connect(server.Url("/again"))) << "connect while open";
}

TEST_F(WebSocketTest, TextAndBinaryMessagesTravelBothWays) {
    WebSocket socket;
    Recorder r;
    Open(socket, server, r);
    ASSERT_TRUE(socket.SendText("{\"type\":\"connect\"}"));
    // The explicit length is needed because the first byte is zero: built from the bare literal,
    // the string would be empty. The other bytes are not valid UTF-8, so the payload could not
    // pass as text either.
    ASSERT_TRUE(socket.SendBinary(std::string("\x00\x89\xff", 3)));
    // Waits on the server's side. No drain is needed, as the checks that follow read the server's
    // records and not the recorder's.
    ASSERT_TRUE(server.WaitForMessages(2));
    auto got = server.Messages();
    EXPECT_EQ(got[0].data, "{\"type\":\"connect\"}");
    EXPECT_FALSE(got[0].binary);
    EXPECT_EQ(got[1].data, std::string("\x00\x89\xff", 3));
    EXPECT_TRUE(got[1].binary);

    server.SendText("hello");
    server.SendBinary(std::string("\x89\x01", 2));
    ASSERT_TRUE(PumpUntil([&] { return r.messages.size() == 2; }));
    EXPECT_EQ(r.messages[0].data, "hello");
    EXPECT_FALSE(r.messages[0].binary);
    EXPECT_EQ(r.messages[1].data, std::string("\x89\x01", 2));
    EXPECT_TRUE(r.messages[1].binary);
}

TEST_F(WebSocketTest, AFragmentedMessageIsDeliveredOnceAndWhole) {
    WebSocket socket;
    Recorder r;
    Open(socket, server, r);
    std::string text;
    // Ten entries of 7 characters and thirty of 8 give 310 bytes, and the running number makes a
    // lost, repeated or swapped piece visible in the comparison.
    for (int i = 0; i < 40; ++i) text += "{\"n\":" + std::to_string(i) + "}";
    server.SendFragmented(text, 7);
    // A plain message behind the fragmented one shows that the assembly buffer starts empty again:
    // leftovers would appear in front of "next".
    server.SendText("next");
    ASSERT_TRUE(PumpUntil([&] { return r.messages.size() == 2; }));
    EXPECT_EQ(r.messages[0].data, text);
    EXPECT_EQ(r.messages[1].data, "next");
}

TEST_F(WebSocketTest, EventsArriveInOrderAndOnlyOnTheMainThreadDuringTheDrain) {
    WebSocket socket;
    Recorder r;
    Open(socket, server, r);
    for (const char* m : {"a", "b", "c"}) server.SendText(m);
    server.Close(1000, "bye");
    // Once the server has seen the connection close, the messages and the close have crossed the
    // wire, yet this wait drains nothing. The recorder must therefore still hold just "open".
    ASSERT_TRUE(server.WaitForClosed(1));
    EXPECT_EQ(r.events, std::vector<std::string>{"open"}) << "raised outside the drain";
    ASSERT_TRUE(PumpUntil([&] { return r.Has("close"); }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "text:a", "text:b", "text:c", "close"}));
}

TEST_F(WebSocketTest, ThePeersCloseIsReportedWithOrWithoutAStatus) {
    struct Case {
        const char* name;
        std::function<void(LoopbackWebSocketServer&)> close;
        // Empty when the peer gave no status, which covers both a close frame without one and a
        // connection that simply vanished; the clean flag tells those two apart.
        std::optional<int> code;
        std::string reason;
        bool clean;
    };
    const Case cases[] = {
        {"normal closure", [](auto& s) { s.Close(1000, "bye"); }, 1000, "bye", true},
        {"going away", [](auto& s) { s.Close(1001); }, 1001, "", true},
        {"no status", [](auto& s) { s.CloseWithoutStatus(); }, std::nullopt, "", true},
        {"abrupt drop", [](auto& s) { s.Drop(); }, std::nullopt, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A server per case, so a connection closed by one case cannot influence the next.
        LoopbackWebSocketServer peer;
        WebSocket socket;
        Recorder r;
        Open(socket, peer, r);
        c.close(peer);
        ASSERT_TRUE(PumpUntil([&] { return r.Has("close"); }));
        ASSERT_EQ(r.closes.size(), 1u);
        EXPECT_EQ(r.closes[0].code, c.code);
        EXPECT_EQ(r.closes[0].reason, c.reason);
        EXPECT_EQ(r.closes[0].clean, c.clean);
        // Error text and a clean close exclude each other: the three orderly closes leave it
        // empty, the drop must fill it.
        EXPECT_EQ(r.closes[0].error.empty(), c.clean) << r.closes[0].error;
        EXPECT_EQ(socket.State(), WebSocketState::Closed);
        EXPECT_EQ(socket.CloseStatus(), c.clean ? c.code : std::nullopt);
        // Once the socket has opened, even an abrupt drop is reported through the close event and
        // not as an error.
        EXPECT_TRUE(r.errors.empty());
        EXPECT_FALSE(socket.SendText("late")) << "sending after the close";
    }
}

TEST_F(WebSocketTest, AHandshakeToASilentServerTimesOut) {
    LoopbackWebSocketServer silent(
        LoopbackWebSocketServer::Options{.handshake = LoopbackWebSocketServer::Handshake::Silent});
    WebSocket::Options options;
    // Short enough to keep the test quick. The lower bound checked below, 0.25, sits a little
    // under it to allow for timer slack, and the upper bound of 5 leaves room for a slow machine.
    options.handshakeTimeoutSeconds = 0.3;
    WebSocket socket(options);
    Recorder r;
    r.Attach(socket);
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(socket.Connect(silent.Url("/ws")));
    ASSERT_TRUE(PumpUntil([&] { return r.Has("error"); }));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(r.errors, std::vector<std::string>{"Handshake timed out"});
    EXPECT_EQ(r.events, std::vector<std::string>{"error"}) << "a failed connect raises no close";
    EXPECT_EQ(socket.State(), WebSocketState::Closed);
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 5.0);
}

TEST_F(WebSocketTest, AFailedConnectRaisesOneErrorThatNeverShowsTheQuery) {
    std::string refused;
    {
        LoopbackWebSocketServer gone;
        // The URL outlives its server: when the block ends the listener is gone, so connecting
        // there has nobody to answer.
        refused = gone.Url("/ws/ts?social_id=p1&token=s3cr3t");
    }
    LoopbackWebSocketServer rejecting(LoopbackWebSocketServer::Options{
        .handshake = LoopbackWebSocketServer::Handshake::Reject, .rejectStatus = 401});
    struct Case {
        std::string url;
        std::string error;  // "" when only the absence of the query is checked
    };
    // Three different ways to fail: no listener, an HTTP refusal and a scheme that is not a
    // WebSocket one. Each URL carries the same token, so one search serves all three.
    const Case cases[] = {
        {refused, ""},
        {rejecting.Url("/ws/ts?token=s3cr3t"), "Handshake rejected with HTTP 401"},
        {"http://127.0.0.1:1/ws?token=s3cr3t", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        WebSocket socket;
        Recorder r;
        r.Attach(socket);
        // Connect returns true even for the http URL; the failure arrives later as an event, so
        // callers cannot rely on the return value to learn of a bad address.
        ASSERT_TRUE(socket.Connect(c.url));
        ASSERT_TRUE(PumpUntil([&] { return r.Has("error"); }));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].find("s3cr3t"), std::string::npos) << r.errors[0];
        if (!c.error.empty()) {
            EXPECT_EQ(r.errors[0], c.error);
        }
        EXPECT_EQ(socket.State(), WebSocketState::Closed);
        EXPECT_FALSE(r.Has("close"));
    }
}

TEST_F(WebSocketTest, AnOverLargeMessageClosesTheConnectionWithAClearError) {
    WebSocket::Options options;
    options.maxMessageBytes = 64;
    WebSocket socket(options);
    Recorder r;
    Open(socket, server, r);
    // Each piece is below the 64-byte limit while the whole is 200 bytes, so the limit has to be
    // applied to the message as it is put together, not to single frames.
    server.SendFragmented(std::string(200, 'x'), 50);
    ASSERT_TRUE(PumpUntil([&] { return r.Has("close"); }));
    EXPECT_TRUE(r.messages.empty());
    ASSERT_EQ(r.closes.size(), 1u);
    EXPECT_FALSE(r.closes[0].clean);
    EXPECT_NE(r.closes[0].error.find("64 bytes"), std::string::npos) << r.closes[0].error;
    // The close frame reaches the server on its own time, so wait before reading it. In the
    // WebSocket protocol 1009 stands for a message too big to process.
    ASSERT_TRUE(server.WaitForClientCloses(1));
    EXPECT_EQ(server.ClientCloses()[0].code, 1009) << "the peer is told why";
}

TEST_F(WebSocketTest, ClosingSendsTheStatusAndEndsWithOneClose) {
    WebSocket socket;
    Recorder r;
    Open(socket, server, r);
    auto closed = socket.CloseAsync(1000, "Client closed connection");
    // The I/O thread may finish the whole handshake before the state is read.
    EXPECT_TRUE(socket.State() == WebSocketState::CloseSent ||
                socket.State() == WebSocketState::Closed)
        << ToString(socket.State());
    // Checked again only through pumping: the close handshake finishes on the I/O thread, while
    // its result is observed here.
    ASSERT_TRUE(PumpUntil([&] { return closed.IsCompleted(); }));
    EXPECT_TRUE(closed.IsCompletedSuccessfully());
    ASSERT_TRUE(server.WaitForClientCloses(1));
    EXPECT_EQ(server.ClientCloses()[0].code, 1000);
    EXPECT_EQ(server.ClientCloses()[0].reason, "Client closed connection");
    // Nothing has been pumped since the task was seen completed, so the close event must have been
    // raised by that time.
    EXPECT_EQ(r.closes.size(), 1u);
    EXPECT_EQ(socket.State(), WebSocketState::Closed);
    EXPECT_TRUE(socket.CloseAsync().IsCompletedSuccessfully()) << "nothing left to close";
}

TEST_F(WebSocketTest, TheTaskFormsReportOpeningSendingAndFailure) {
    LoopbackWebSocketServer echo(LoopbackWebSocketServer::Options{.echo = true});
    WebSocket socket;
    Recorder r;
    r.Attach(socket);

    // Fails without any pumping: the returned task is already faulted, and the socket stays usable
    // for the connect below.
    auto early = socket.SendTextAsync("too early");
    ASSERT_TRUE(early.IsFaulted());
    // The assertion above already covers the failure itself; this block checks the wording,
    // including the state name.
    try {
        early.Result();
    } catch (const WebSocketException& e) {
        EXPECT_STREQ(e.what(), "WebSocket is not open. State: None");
    }

    // Socket, URL and log come in as parameters because a coroutine copies those into its frame,
    // whereas captures would stay in the lambda object.
    auto session = [](WebSocket* socket, std::string url,
                      std::vector<std::string>* log) -> Task<void> {
        co_await socket->ConnectAsync(url);
        log->push_back("open");
        co_await socket->SendTextAsync("ping");
        log->push_back("sent");
    };
    std::vector<std::string> log;
    auto task = session(&socket, echo.Url("/ws"), &log);
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(log, (std::vector<std::string>{"open", "sent"}));
    // The echo comes back through onMessage, so the task forms and the event handlers work side by
    // side on one socket.
    ASSERT_TRUE(PumpUntil([&] { return r.messages.size() == 1; }));
    EXPECT_EQ(r.messages[0].data, "ping");

    // No handlers are attached here, so the task is the sole route by which the failure reaches
    // the caller.
    WebSocket unreachable;
    auto failed = unreachable.ConnectAsync("ws://127.0.0.1:1/ws");
    ASSERT_TRUE(PumpUntil([&] { return failed.IsCompleted(); }));
    EXPECT_THROW(failed.Result(), WebSocketException);
}

// A close or abort given at any moment of the connect ends it: nothing the
// connect still had in flight may reopen the socket and wait on a silent peer.
TEST_F(WebSocketTest, ACloseDuringTheConnectAlwaysEndsIt) {
    LoopbackWebSocketServer silent(
        LoopbackWebSocketServer::Options{.handshake = LoopbackWebSocketServer::Handshake::Silent});
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        WebSocket socket;  // default handshake time-out: far longer than the test may take
        Recorder r;
        r.Attach(socket);
        ASSERT_TRUE(socket.Connect(silent.Url("/ws")));
        // Twenty rounds close and twenty abort, directly after Connect returns, so the call lands
        // at whatever stage the connect has reached by then.
        if (round % 2 == 0) {
            socket.CloseAsync();
            // A socket that never opened ends with an error event, just as a failed connect does.
            ASSERT_TRUE(PumpUntil([&] { return r.Has("error"); }));
            EXPECT_EQ(socket.State(), WebSocketState::Closed);
        } else {
            socket.Abort();
        }
    }  // each socket's destruction returns at once
}

TEST_F(WebSocketTest, AbortDropsTheConnectionAndSilencesIt) {
    WebSocket socket;
    Recorder r;
    Open(socket, server, r);
    server.SendText("in flight");
    socket.Abort();
    EXPECT_EQ(socket.State(), WebSocketState::Aborted);
    // Waiting for the server to see the end gives the sent message and any close notice time to
    // reach the queue before the drain looks for them.
    ASSERT_TRUE(server.WaitForClosed(1));
    MainThread::Drain();
    EXPECT_FALSE(r.Has("close"));

    // A new connection after an abort works as the first did.
    Recorder again;
    // Open attaches the new recorder in place of the first and waits for a further connection on
    // the same server.
    Open(socket, server, again);
    EXPECT_EQ(socket.State(), WebSocketState::Open);
}

TEST_F(WebSocketTest, DestroyingAnOpenSocketRaisesNothingMore) {
    // Declared outside the block so that it outlives the socket: the drain at the end may then
    // still run entries that were queued for it.
    Recorder r;
    {
        WebSocket socket;
        Open(socket, server, r);
        server.SendText("late");
        ASSERT_TRUE(PumpUntil([&] { return r.messages.size() == 1; }));
        // Left unpumped on purpose: it may be queued or still on the wire when the socket is
        // destroyed, and in neither case may it be recorded.
        server.SendText("later");
    }
    ASSERT_TRUE(server.WaitForClosed(1));
    MainThread::Drain();
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "text:late"}));
}

TEST_F(WebSocketTest, SecureSocketsVerifyTheServerCertificate) {
    LoopbackWebSocketServer tls(LoopbackWebSocketServer::Options{.tls = true});
    {
        // Default options know nothing of the test server's certificate, so verification must fail
        // and the connect must end in an error.
        WebSocket untrusting;
        Recorder r;
        r.Attach(untrusting);
        ASSERT_TRUE(untrusting.Connect(tls.Url("/ws")));
        ASSERT_TRUE(PumpUntil([&] { return r.Has("error"); }));
        EXPECT_NE(r.errors[0].find("TLS handshake failed"), std::string::npos) << r.errors[0];
    }
    WebSocket::Options options;
    // The same server is used again, so the added certificate is the one difference between the
    // refused and the accepted connection.
    options.trustedCertificatesPem = tls.CertificatePem();
    WebSocket trusting(options);
    Recorder r;
    Open(trusting, tls, r);
    tls.SendText("secure hello");
    ASSERT_TRUE(PumpUntil([&] { return r.messages.size() == 1; }));
    EXPECT_EQ(r.messages[0].data, "secure hello");
}

}  // namespace
}  // namespace engine
