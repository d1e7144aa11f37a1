/*
 * Tests ChatClient at two levels. Most cases use a scripted transport whose state, deliveries and
 * failures the test sets by hand, which makes queueing, acknowledgement waits, retries and
 * malformed input exact to the frame; the loopback cases run the native WebSocket client against a
 * fake chat server. ClientEvents collects what the client raises, and the log and the transport's
 * records show the rest. A message sent while the transport is not open goes into a queue, and the
 * next open flushes it.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat/ChatClient.h"
#include "chat/ChatErrors.h"
#include "chat/ChatTestSupport.h"
#include "chat/NativeWebSocketClient.h"
#include "chat/ScriptedWebSocketClient.h"
#include "platform/Time.h"
#include "support/FakeChatServer.h"

namespace chattest {
namespace {

using namespace TarvelonSocial::Chat;
using nlohmann::json;
using Ack = std::optional<AckPayloadWrapper>;

// What a client raised.
struct ClientEvents {
    std::vector<ConnectionStatusEventArgs> statuses;
    std::vector<ErrorEventArgs> errors;
    std::vector<MessageCreatedEventArgs> created;
    std::vector<MessageUpdatedEventArgs> updated;
    std::vector<MessageDeletedEventArgs> deleted;
    std::vector<HistoryReceivedEventArgs> histories;
    std::vector<MessageAcknowledgedEventArgs> acks;
    std::vector<RequestDeniedEventArgs> denials;

    // Each listener appends a copy of its arguments, so a test can look at them long after the
    // event. The listeners point at this object, so it must not be copied or moved once attached.
    void Attach(ChatClient& c) {
        c.ConnectionStatusChanged.Subscribe(
            [this](ChatClient&, const ConnectionStatusEventArgs& a) { statuses.push_back(a); });
        c.ErrorOccurred.Subscribe(
            [this](ChatClient&, const ErrorEventArgs& a) { errors.push_back(a); });
        c.MessageCreated.Subscribe(
            [this](ChatClient&, const MessageCreatedEventArgs& a) { created.push_back(a); });
        c.MessageUpdated.Subscribe(
            [this](ChatClient&, const MessageUpdatedEventArgs& a) { updated.push_back(a); });
        c.MessageDeleted.Subscribe(
            [this](ChatClient&, const MessageDeletedEventArgs& a) { deleted.push_back(a); });
        c.HistoryReceived.Subscribe(
            [this](ChatClient&, const HistoryReceivedEventArgs& a) { histories.push_back(a); });
        c.MessageAcknowledged.Subscribe(
            [this](ChatClient&, const MessageAcknowledgedEventArgs& a) { acks.push_back(a); });
        c.RequestDenied.Subscribe(
            [this](ChatClient&, const RequestDeniedEventArgs& a) { denials.push_back(a); });
    }
    int ErrorsTitled(const std::string& title) const {
        int n = 0;
        // The comparison adds 1 or 0, so this counts the errors with that title.
        for (const auto& e : errors) n += e.Title == title;
        return n;
    }
};

// A client on the scripted transport.
class ChatProtocolTest : public ChatFixture {
protected:
    void SetUp() override {
        ChatFixture::SetUp();
        client = std::make_unique<ChatClient>(transport);
        events.Attach(*client);
    }
    // The client goes first, while its transport and the event lists still exist. The time scale
    // is global, so it is put back here for a test that ends while paused.
    void TearDown() override {
        client.reset();
        engine::Time::timeScale = 1.0f;
        ChatFixture::TearDown();
    }

    // Without wait the task does not stay open for an acknowledgement; with it the task ends on a
    // matching ack, a failure or a time-out.
    engine::Task<Ack> Send(const std::string& body, bool wait = false) {
        return client->SendMessageAsync("team_1", MessageTypes::NewMessage,
                                        NewMessagePayload{body}, wait);
    }
    // An index past the last sent message throws, which fails the test with a clear cause.
    json SentEnvelope(std::size_t i) const { return json::parse(transport->sent.at(i)); }
    // The source_event_id is what ties an ack to a message: it repeats the id of the envelope that
    // was sent.
    std::string AckText(const std::string& channel, const std::string& sourceId,
                        const std::string& payloadType = "new_message") const {
        return test::FakeChatServer::Envelope(
            "acked", channel,
            {{"payload_type", payloadType}, {"payload", json::object()},
             {"source_event_id", sourceId}});
    }

    // Shared with the client, so a test can still drive and inspect the transport after the client
    // has been destroyed.
    std::shared_ptr<ScriptedWebSocketClient> transport =
        std::make_shared<ScriptedWebSocketClient>();
    std::unique_ptr<ChatClient> client;
    ClientEvents events;
};

TEST_F(ChatProtocolTest, ArgumentErrorsNameTheirParameter) {
    auto name = [](auto&& call) {
        try {
            call();
        } catch (const ArgumentException& e) {
            return e.ParamName;
        }
        // Written as std::string because a lambda's return statements must agree on one type, here
        // that of ParamName.
        return std::string("none");
    };
    EXPECT_EQ(name([] { ChatClient c(nullptr); }), "webSocketClient");
    // A task keeps its failure until it is asked for, so Result() is called to bring the exception
    // out to the catch above.
    EXPECT_EQ(name([&] { client->ConnectAsync("", "token").Result(); }), "url");
    EXPECT_EQ(name([&] { client->ConnectAsync("ws://127.0.0.1:1", "").Result(); }), "authToken");
    EXPECT_EQ(name([&] { client->SendMessageAsync("", "t", json::object()).Result(); }),
              "channelId");
    EXPECT_EQ(name([&] { client->SendMessageAsync("c", "", json::object()).Result(); }),
              "messageType");
    EXPECT_EQ(name([&] { client->SendMessageAsync("c", "t", nullptr).Result(); }), "payload");
    // The arguments are checked before anything else happens: no connect reached the transport and
    // the call was not even logged.
    EXPECT_TRUE(transport->connects.empty());
    EXPECT_FALSE(log.Contains("ConnectAsync called"));
}

TEST_F(ChatProtocolTest, ConnectSendsTheBearerTokenAndSkipsWhenOpen) {
    ASSERT_TRUE(client->ConnectAsync("ws://127.0.0.1:1/chat?token=t", "tok").IsCompleted());
    ASSERT_EQ(transport->connects.size(), 1u);
    EXPECT_EQ(transport->connects[0].second.at("Authorization"), "Bearer tok");
    ASSERT_EQ(events.statuses.size(), 1u);
    EXPECT_TRUE(events.statuses[0].IsConnected);
    // The scripted transport is open by now, so the second call must return without another
    // connect.
    client->ConnectAsync("ws://127.0.0.1:1/chat", "tok");
    EXPECT_EQ(transport->connects.size(), 1u);
    EXPECT_TRUE(log.Contains("<ChatClient> Already connected."));
}

TEST_F(ChatProtocolTest, SendsWhileNotOpenAreQueued) {
    // While connecting, a message is queued quietly, since an open is expected soon. Once closed,
    // it is queued as well but also reported as an error.
    transport->state = WebSocketState::Connecting;
    auto connecting = Send("a");
    ASSERT_TRUE(connecting.IsCompletedSuccessfully());
    // The task succeeds with an empty result, as there is no acknowledgement to hand over.
    EXPECT_FALSE(connecting.Result());
    EXPECT_TRUE(events.errors.empty()) << "no error while merely connecting";
    EXPECT_TRUE(log.Contains("WebSocket not open, message queued: new_message to team_1"));

    transport->state = WebSocketState::Closed;
    Send("b");
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].Title, "Send Error");
    EXPECT_EQ(events.errors[0].Message,
              "Not connected to the server. Message queued for delivery after reconnection.");
    EXPECT_EQ(client->PendingMessageCount(), 2u);
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(ChatProtocolTest, LargeQueueIsLoggedFromTheFiftyFirstMessage) {
    transport->state = WebSocketState::Connecting;
    // Fifty messages are still within the limit; the warning starts with the one that makes the
    // queue larger than that.
    for (int i = 0; i < 50; ++i) Send("m");
    EXPECT_FALSE(log.Contains("Pending messages queue is large"));
    Send("m");
    EXPECT_TRUE(log.Contains("<ChatClient> Pending messages queue is large: 51 messages"));
}

TEST_F(ChatProtocolTest, AckWaitMatchesChannelAndIdAndTimesOutInGameTime) {
    transport->Open();
    auto waited = Send("hi", true);
    ASSERT_EQ(transport->sent.size(), 1u);
    const std::string id = SentEnvelope(0).at("id");
    // The id is right but the channel is not. The client still raises the ack event, so the count
    // is 1, yet the wait goes on.
    transport->Deliver(AckText("team_other", id));
    EXPECT_EQ(events.acks.size(), 1u);
    StepSeconds(9.9);
    EXPECT_FALSE(waited.IsCompleted()) << "an ack on another channel does not count";

    engine::Time::timeScale = 0.0f;
    // With the time scale at 0 these steps add no game time, so the wait is still at 9.9 s when
    // the scale returns to 1 and fails soon afterwards.
    StepSeconds(30.0);
    EXPECT_FALSE(waited.IsCompleted()) << "the wait stands still while paused";
    engine::Time::timeScale = 1.0f;
    ASSERT_TRUE(StepUntil([&] { return waited.IsCompleted(); }, 60));
    EXPECT_EQ(FailureOf(waited), "Server acknowledgment timed out");
    EXPECT_THROW(waited.Result(), TimeoutException);
    EXPECT_TRUE(log.Contains("Acknowledgment timed out for message ID: " + id));
    EXPECT_TRUE(log.Contains("Timeout waiting for acknowledgment for message ID: " + id));
    EXPECT_EQ(client->PendingMessageCount(), 0u) << "a timed-out message is not queued";
    // The one listener left is the one ClientEvents attached; the wait must remove its own after a
    // time-out too.
    EXPECT_EQ(client->MessageAcknowledged.ListenerCount(), 1u) << "the wait left the event";
}

TEST_F(ChatProtocolTest, MatchingAckCompletesTheWait) {
    transport->Open();
    auto waited = Send("hi", true);
    const std::string id = SentEnvelope(0).at("id");
    transport->Deliver(AckText("team_1", id));
    // No frame is stepped in between, so the wait completes while the ack is being delivered.
    ASSERT_TRUE(waited.IsCompletedSuccessfully());
    ASSERT_TRUE(waited.Result());
    EXPECT_EQ(waited.Result()->SourceEventId, id);
    EXPECT_TRUE(log.Contains("Successfully received ack for message ID: " + id));
}

TEST_F(ChatProtocolTest, HistoryDeliveredIsNotAnAck) {
    transport->Open();
    // History arrives inside an "acked" envelope and is told apart by its payload_type alone. It
    // must raise HistoryReceived and must not count as an acknowledgement.
    const json history = {{"messages", json::array({{{"id", "m1"}, {"payload_type", "text"}}})},
                          {"has_more", true}};
    transport->Deliver(test::FakeChatServer::Envelope(
        "acked", "team_1", {{"payload_type", "HISTORY_DELIVERED"}, {"payload", history}}));
    ASSERT_EQ(events.histories.size(), 1u);
    EXPECT_TRUE(events.acks.empty());
    EXPECT_TRUE(events.histories[0].History.HasMore);
    ASSERT_EQ(events.histories[0].History.Messages.size(), 1u);
    EXPECT_EQ(events.histories[0].History.Messages[0].Id, "m1");
}

TEST_F(ChatProtocolTest, IncomingTypesAreDispatchedWithoutRegardToCase) {
    transport->Open();
    const json content = {{"id", "m1"}, {"sender", "s-1"}, {"payload_type", "Text"},
                          {"payload", {{"text_message", "hello"}}}};
    transport->Deliver(test::FakeChatServer::Envelope("MESSAGE_CREATED", "team_1", content));
    transport->Deliver(test::FakeChatServer::Envelope("message_updated", "team_1", content));
    transport->Deliver(test::FakeChatServer::Envelope("Message_Deleted", "team_1", {{"id", "m1"}}));
    transport->Deliver(test::FakeChatServer::Envelope(
        "denied", "team_1", {{"reason", "muted"}, {"source_event_id", "e-1"}}));
    // This envelope has no payload, so it must raise nothing; the count of created messages below
    // stays at 1.
    transport->Deliver(R"({"type":"message_created","channel":"team_1"})");
    ASSERT_EQ(events.created.size(), 1u);
    EXPECT_EQ(events.created[0].ChannelId, "team_1");
    ASSERT_TRUE(events.created[0].Message.SpecificPayload);
    EXPECT_EQ(events.created[0].Message.SpecificPayload->TextMessage, "hello");
    EXPECT_EQ(events.updated.size(), 1u);
    ASSERT_EQ(events.deleted.size(), 1u);
    EXPECT_EQ(events.deleted[0].DeletionInfo.Id, "m1");
    ASSERT_EQ(events.denials.size(), 1u);
    EXPECT_EQ(events.denials[0].DenialInfo.Reason, "muted");
}

TEST_F(ChatProtocolTest, ReceivedTextsAreLoggedUpToTwoHundredCharacters) {
    transport->Open();
    auto text = [](std::size_t chars) {
        // Two-byte characters: the limit counts characters, not bytes.
        std::string pad;
        const std::string head = R"({"type":"x","channel":"c","p":")";
        // The head has 31 characters and the closing quote and brace add 2, so counting from 33 up
        // to chars gives a text of exactly that many: 167 padding characters for 200.
        for (std::size_t i = head.size() + 2; i < chars; ++i) pad += "\xC3\xA9";
        return head + pad + "\"}";
    };
    const std::string exact = text(200);
    transport->Deliver(exact);
    EXPECT_TRUE(log.Contains("Received: " + exact));
    const std::string longer = text(201);
    transport->Deliver(longer);
    EXPECT_FALSE(log.Contains("Received: " + longer));
    // A cut text keeps 197 characters and adds three dots, which makes 200 again. Here that is 31
    // single-byte characters and 166 two-byte ones, or 363 bytes, so the cut must not split a
    // character.
    const std::string cut = longer.substr(0, 31 + (197 - 31) * 2) + "...";
    EXPECT_TRUE(log.Contains("Received: " + cut));
    // These are the bytes of {"type":"x, the first ten of the text.
    EXPECT_TRUE(log.Contains("Received message bytes (first 10): 7B-22-74-79-70-65-22-3A-22-78"));
}

TEST_F(ChatProtocolTest, GarbageIsLoggedAndDropped) {
    struct Case {
        const char* name;
        std::string text;
        std::string line;
        int parseErrors;
    };
    // Text that is not JSON is logged in at most 50 characters, so 60 letters become 47 and three
    // dots. The two rows that fail in the JSON reader also raise an error event; the other rows
    // are just logged, including a payload of the wrong shape.
    const std::vector<Case> cases = {
        {"empty", "", "<ChatClient> Received empty message", 0},
        {"not_json", "not json", "<ChatClient> Received non-JSON message: not json", 0},
        {"long_not_json", std::string(60, 'z'),
         "<ChatClient> Received non-JSON message: " + std::string(47, 'z') + "...", 0},
        {"broken_json", "{x}", "<ChatClient> JSON Deserialization Error - ", 1},
        {"wrong_type_member", R"({"type":7,"channel":"c"})",
         "<ChatClient> JSON Deserialization Error - ", 1},
        {"no_type", R"({"channel":"c"})", "<ChatClient> Received message with missing type", 0},
        {"no_channel", R"({"type":"acked"})",
         "<ChatClient> Received message with missing channel", 0},
        {"unknown_type", R"({"type":"Mystery","channel":"c","payload":{}})",
         "<ChatClient> Received unhandled message type: Mystery", 0},
        {"bad_payload", R"({"type":"denied","channel":"c","payload":{"reason":5}})",
         "<ChatClient> Error processing message of type denied: ", 0},
    };
    transport->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, otherwise a line or an error from an earlier row could satisfy
        // the checks of this one.
        log.Clear();
        events.errors.clear();
        transport->Deliver(c.text);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_EQ(events.ErrorsTitled("Message Parse Error"), c.parseErrors);
        // Together with the line above this rules out errors with another title.
        EXPECT_EQ(events.errors.size(), static_cast<std::size_t>(c.parseErrors));
        EXPECT_TRUE(events.denials.empty());
    }
}

TEST_F(ChatProtocolTest, FailedWaitedSendIsQueuedWithItsId) {
    transport->Open();
    // The transport stays open but each send fails, which takes the path of a broken send rather
    // than that of a closed socket.
    transport->failSends = true;
    auto waited = Send("hi", true);
    ASSERT_TRUE(waited.IsCompleted());
    EXPECT_EQ(FailureOf(waited), "broken pipe");
    EXPECT_EQ(events.ErrorsTitled("Send Error"), 1);
    EXPECT_TRUE(log.Contains("Failed to send message - broken pipe"));
    ASSERT_EQ(client->PendingMessageCount(), 1u);
    EXPECT_EQ(transport->sendAttempts, 1);
    const json attempted = json::parse(transport->attempted.at(0));
    // The queued entry has the id that was tried on the wire, and the single attempt shows that
    // nothing was resent at once.
    EXPECT_EQ(client->PendingMessageIds(), std::vector<std::string>{attempted.at("id")});
}

TEST_F(ChatProtocolTest, FailedSendOnAnOpenSocketIsNoDisconnection) {
    transport->Open();
    // Opening has already raised a status, which is dropped so that the checks below see just what
    // follows.
    events.statuses.clear();
    transport->failSends = true;
    Send("hi");
    EXPECT_EQ(events.ErrorsTitled("WebSocket Error"), 1);
    EXPECT_TRUE(events.statuses.empty());
    transport->state = WebSocketState::Connecting;
    // The same kind of error counts as a disconnection when the socket is not open, so now a
    // status with a fixed reason follows.
    transport->OnError.Invoke("Connection Failed: refused");
    ASSERT_EQ(events.statuses.size(), 1u);
    EXPECT_FALSE(events.statuses[0].IsConnected);
    EXPECT_EQ(events.statuses[0].Reason, "WebSocket Error Occurred");
    transport->state = WebSocketState::Closed;
    // A close passes the transport's own reason on to the status.
    transport->OnClose.Invoke("NormalClosure");
    ASSERT_EQ(events.statuses.size(), 2u);
    EXPECT_EQ(events.statuses[1].Reason, "NormalClosure");
}

TEST_F(ChatProtocolTest, QueueIsFlushedInOrderWithNewIdsAtTheNextOpen) {
    transport->state = WebSocketState::Closed;
    for (const char* body : {"one", "two", "three"}) Send(body);
    // Taken before the open, because the flush empties the queue and these ids could not be read
    // afterwards.
    const std::vector<std::string> queuedIds = client->PendingMessageIds();
    transport->Open();
    ASSERT_TRUE(StepUntil([&] { return transport->sent.size() == 3; }));
    // Waited for separately, as the flush may still be running for a moment after the third
    // message has gone out.
    ASSERT_TRUE(StepUntil([&] { return !client->IsFlushing(); }));
    for (std::size_t i = 0; i < 3; ++i) {
        const json envelope = SentEnvelope(i);
        EXPECT_EQ(envelope.at("payload").at("body"), std::vector<std::string>({"one", "two", "three"})[i]);
        EXPECT_NE(envelope.at("id"), queuedIds[i]) << "a flush makes new ids";
    }
    EXPECT_EQ(client->PendingMessageCount(), 0u);
    EXPECT_TRUE(log.Contains("Attempt 1: Sending queued message: new_message to team_1"));
}

TEST_F(ChatProtocolTest, FlushStopsWhenTheTransportIsNotOpen) {
    transport->state = WebSocketState::Closed;
    for (const char* body : {"one", "two", "three"}) Send(body);
    // Each send while closed reported an error; these are removed so that the check below concerns
    // the flush alone.
    events.errors.clear();
    transport->Open();
    ASSERT_EQ(transport->sent.size(), 1u) << "the first goes out at once";
    // Closes the transport between the first and the second message, so the flush meets a closed
    // socket halfway.
    transport->state = WebSocketState::Closed;
    log.Clear();
    StepSeconds(2.0);
    EXPECT_FALSE(client->IsFlushing());
    EXPECT_TRUE(events.errors.empty()) << "no error per cycle while down";
    EXPECT_FALSE(log.Contains("message queued"));
    // "two" and "three" stay queued in their order, and the next open continues with them without
    // sending "one" again.
    EXPECT_EQ(client->PendingMessageCount(), 2u);

    transport->Open();
    ASSERT_TRUE(StepUntil([&] { return transport->sent.size() == 3; }));
    EXPECT_EQ(SentEnvelope(1).at("payload").at("body"), "two");
    EXPECT_EQ(SentEnvelope(2).at("payload").at("body"), "three");
}

TEST_F(ChatProtocolTest, FlushRetriesWithoutMultiplyingTheMessage) {
    transport->state = WebSocketState::Closed;
    Send("one");
    transport->failSends = true;
    transport->Open();
    EXPECT_EQ(transport->sendAttempts, 1);
    // The tries fall at 0, 2 and 6 s after the open. The checks sit just before and after each
    // one, at 1.9, 2.1, 5.8 and 6.2 s in all.
    StepSeconds(1.9);
    EXPECT_EQ(transport->sendAttempts, 1) << "the second try waits 2 s";
    StepSeconds(0.2);
    EXPECT_EQ(transport->sendAttempts, 2);
    StepSeconds(3.7);
    EXPECT_EQ(transport->sendAttempts, 2) << "the third try waits 4 s";
    StepSeconds(0.4);
    EXPECT_EQ(transport->sendAttempts, 3);
    // During the retries the message is held by the flush and not by the queue, so a failed try
    // cannot add a second copy.
    EXPECT_EQ(client->PendingMessageCount(), 0u) << "the flush's own sends do not re-queue";
    // Gives the flush time to finish after its third failure. It then reports the message as
    // dropped and puts it back into the queue a single time, without a fourth try.
    StepSeconds(8.5);
    EXPECT_TRUE(log.Contains("<ChatClient> Retry 3 failed: broken pipe"));
    EXPECT_TRUE(log.Contains("<ChatClient> Message dropped after 3 retries: new_message"));
    EXPECT_EQ(events.errors.back().Message, "Failed to send message after multiple retries.");
    EXPECT_EQ(client->PendingMessageCount(), 1u) << "back once, for the next flush";
    EXPECT_FALSE(client->IsFlushing());
    EXPECT_EQ(transport->sendAttempts, 3);

    transport->failSends = false;
    // Set to closed first so that the next Open is a real change of state and starts a new flush
    // for the returned message.
    transport->state = WebSocketState::Closed;
    transport->Open();
    ASSERT_TRUE(StepUntil([&] { return !client->IsFlushing(); }));
    ASSERT_EQ(transport->sent.size(), 1u) << "delivered exactly once";
    EXPECT_EQ(client->PendingMessageCount(), 0u);
}

TEST_F(ChatProtocolTest, DisposeClosesTheTransportAndForgetsTheQueue) {
    transport->state = WebSocketState::Connecting;
    Send("one");
    client->Dispose();
    // The second call must do nothing, so the transport counts one close and one dispose.
    client->Dispose();
    EXPECT_EQ(transport->closes, 1);
    EXPECT_EQ(transport->disposes, 1);
    EXPECT_EQ(client->PendingMessageCount(), 0u);
    // An open after Dispose would raise a status if the client were still subscribed to the
    // transport.
    transport->Open();
    EXPECT_TRUE(events.statuses.empty()) << "the client left the transport's events";
}

TEST_F(ChatProtocolTest, ADestroyedClientLeavesItsFlushBehindSafely) {
    transport->state = WebSocketState::Closed;
    Send("one");
    transport->failSends = true;
    transport->Open();
    // The first try has failed and the flush is waiting for its second when the client goes away.
    client.reset();
    // Passes the 2 s mark at which the retry was due. The open after it would start another flush
    // if the client were still listening, so a count of 1 rules out both.
    StepSeconds(3.0);
    transport->Open();
    EXPECT_EQ(transport->sendAttempts, 1);
}

// The whole path: the native transport against the fake chat server.
class ChatProtocolLoopbackTest : public ChatFixture {
protected:
    void TearDown() override {
        // The client is released before the fixture's own clean-up, while the server is still
        // there to see the connection end.
        client.reset();
        ChatFixture::TearDown();
    }
    // Declared first and so destroyed last, after the client and the transport that talk to it.
    test::FakeChatServer server;
    std::shared_ptr<NativeWebSocketClient> transport = std::make_shared<NativeWebSocketClient>();
    std::unique_ptr<ChatClient> client = std::make_unique<ChatClient>(transport);
};

TEST_F(ChatProtocolLoopbackTest, SendsAreAcknowledgedAndTheQueueGoesOutOnOpen) {
    ClientEvents events;
    events.Attach(*client);
    // Sent before there is a connection, so it waits in the queue and must be the first envelope
    // the server receives.
    client->SendMessageAsync("team_1", MessageTypes::Connect, ConnectPayload{});
    ASSERT_TRUE(Await(client->ConnectAsync(server.Url("/chat_server/api/v1?token=x"), "tok")));
    ASSERT_TRUE(server.server.WaitForMessages(1));
    EXPECT_EQ(server.server.Handshakes().at(0).Header("Authorization"), "Bearer tok");
    EXPECT_EQ(server.ClientEnvelopes().at(0).at("type"), "connect");

    auto waited = client->SendMessageAsync("team_1", MessageTypes::RequestHelp,
                                           RequestHelpPayload{4}, true);
    ASSERT_TRUE(Await(waited));
    ASSERT_TRUE(waited.IsCompletedSuccessfully()) << FailureOf(waited);
    // The last envelope is the help request, as nothing else has been sent since. Its id must come
    // back in the acknowledgement.
    const json sent = server.ClientEnvelopes().back();
    EXPECT_EQ(sent.at("payload"), json({{"requested", 4}}));
    EXPECT_EQ(waited.Result()->SourceEventId, sent.at("id"));
    EXPECT_EQ(waited.Result()->PayloadType, "request_help");

    // The reply mode is switched before the send it is meant for: first a denial, which names the
    // id it refuses, then a text that is not JSON.
    server.SetReply(test::FakeChatServer::Reply::Deny);
    client->SendMessageAsync("team_1", MessageTypes::SendHelp, SendHelpPayload{"m-1"});
    ASSERT_TRUE(StepUntil([&] { return !events.denials.empty(); }));
    EXPECT_EQ(events.denials[0].DenialInfo.SourceEventId, server.ClientEnvelopes().back().at("id"));

    server.SetReply(test::FakeChatServer::Reply::Garbage);
    client->SendMessageAsync("team_1", MessageTypes::NewMessage, NewMessagePayload{"x"});
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Received non-JSON message: this is not json"); }));

    server.server.Drop();
    ASSERT_TRUE(StepUntil([&] { return client->ConnectionState() == WebSocketState::Closed; }));
    ASSERT_FALSE(events.statuses.empty());
    EXPECT_FALSE(events.statuses.back().IsConnected);
    // Searching backwards from position 0 matches at the start or not at all, so this tests a
    // prefix and leaves the transport's detail open.
    EXPECT_EQ(events.statuses.back().Reason.rfind("WebSocket error: ", 0), 0u);
}

}  // namespace
}  // namespace chattest

namespace chattest {
namespace {

TEST_F(ChatProtocolLoopbackTest, DisposeWhileOpenEndsTheConnection) {
    ASSERT_TRUE(Await(client->ConnectAsync(server.Url(), "tok")));
    client->Dispose();
    // Checks the server's side too: the connection has to end there and not just in the client's
    // state.
    ASSERT_TRUE(server.server.WaitForClosed(1));
    Settle();
    EXPECT_NE(transport->State(), WebSocketState::Open);
}

TEST_F(ChatProtocolLoopbackTest, CloseDuringTheHandshakeEndsTheConnect) {
    // This server accepts the connection but does not answer the handshake, so the connect stays
    // pending until the close ends it.
    test::FakeChatServer silent(test::LoopbackWebSocketServer::Options{
        false, test::LoopbackWebSocketServer::Handshake::Silent, 401, false});
    auto connect = client->ConnectAsync(silent.Url(), "tok");
    auto close = transport->CloseAsync();
    ASSERT_TRUE(Await(close));
    // The pending connect must complete as well; without that a caller awaiting it would hang.
    ASSERT_TRUE(Await(connect));
    EXPECT_EQ(transport->State(), WebSocketState::Closed);
}

}  // namespace
}  // namespace chattest

namespace chattest {
namespace {

// A frame nested past the limit is refused before it is parsed, whichever
// member holds the nesting; one at the limit still goes through.
TEST_F(ChatProtocolTest, NestingDepthIsLimited) {
    struct Case {
        const char* name;
        std::size_t levels;  // counting the envelope itself
        bool refused;
    };
    const std::vector<Case> cases = {
        {"at_the_limit", 64, false},
        {"one_past", 65, true},
        {"far_past", 100'000, true},
    };
    transport->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The envelope's own object is one level, so 64 levels take 63 brackets and 65 take 64.
        const std::size_t inner = c.levels - 1;
        transport->Deliver(R"({"type":"Mystery","channel":"c","payload":)" +
                           std::string(inner, '[') + std::string(inner, ']') + "}");
        // Each case must log exactly one of the two lines: the refusal, or the unknown type that
        // shows the text was parsed and dispatched.
        EXPECT_EQ(log.Contains("<ChatClient> Refused message nested deeper than 64 levels"),
                  c.refused);
        EXPECT_EQ(log.Contains("Received unhandled message type: Mystery"), !c.refused);
        // A refused text is logged without raising an error event.
        EXPECT_TRUE(events.errors.empty());
    }
}

// About 0.9 MB of nesting, under the transport's cap, over a real socket:
// refused and logged, and the connection carries the next message.
TEST_F(ChatProtocolLoopbackTest, DeeplyNestedFrameIsDroppedAndTheConnectionKept) {
    ClientEvents events;
    events.Attach(*client);
    ASSERT_TRUE(Await(client->ConnectAsync(server.Url(), "tok")));
    const std::size_t levels = 450'000;
    server.server.SendText(R"({"type":"message_created","channel":"team_1","payload":)" +
                           std::string(levels, '[') + std::string(levels, ']') + "}");
    // The refusal must be seen before the next message is sent, so that message really tests the
    // connection after it.
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Refused message nested deeper"); }));
    server.SendCreated("team_1",
                       test::FakeChatServer::Record("m-1", "p-2", "text", "text_message", "hi"));
    ASSERT_TRUE(StepUntil([&] { return !events.created.empty(); }));
    EXPECT_EQ(client->ConnectionState(), WebSocketState::Open);
    EXPECT_TRUE(events.errors.empty());
    // No status may report a loss; a short drop and reconnect would pass the state check above but
    // show up here.
    for (const auto& s : events.statuses) EXPECT_TRUE(s.IsConnected) << s.Reason;
}

}  // namespace
}  // namespace chattest
