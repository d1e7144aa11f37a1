/*
 * Carries chat messages over a web socket transport: outgoing ones are written as JSON envelopes
 * with a fresh id, incoming frames are checked, parsed and raised as events by type. A message
 * sent while the socket is not open goes into a pending queue, which is flushed in order each time
 * the transport opens. A send that waits for an acknowledgement listens to the client's own
 * MessageAcknowledged event until its id comes back or time runs out. Coroutines that outlive a
 * suspension check a weak reference to alive_ before touching members, because the client may have
 * been destroyed meanwhile.
 */
#include "chat/ChatClient.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "chat/ChatErrors.h"
#include "platform/async/Delay.h"
#include "platform/async/TaskCompletionSource.h"
#include "platform/net/Url.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/TarvelonLog.h"

using TarvelonSocial::Chat::AckPayloadWrapper;
using TarvelonSocial::Chat::DeletedMessagePayload;
using TarvelonSocial::Chat::DeniedPayload;
using TarvelonSocial::Chat::HistoryDeliveredPayload;
using TarvelonSocial::Chat::IncomingMessageWrapper;
using TarvelonSocial::Chat::MessageContentPayload;
namespace Types = TarvelonSocial::Chat::MessageTypes;

namespace {

constexpr const char* kTag = "ChatClient";
constexpr int kSendTries = 3;
// Pause after each queued entry, which holds a flush to about 20 messages a second.
constexpr double kQueueSpacingSeconds = 0.05;

void Log(const std::string& message) {
    TarvelonLog::Log(kTag, message);
}

void LogError(const std::string& message) {
    TarvelonLog::LogError(kTag, message);
}

// An exception_ptr can only be inspected by rethrowing it. The pointer must not be null, as
// rethrowing a null one is undefined.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

bool IsCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const engine::OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// `text` when it has at most `maxChars` characters, else its first `keep`
// characters and "...". Counts UTF-8 characters, never cutting one.
std::string Shorten(const std::string& text, std::size_t maxChars, std::size_t keep) {
    std::size_t chars = 0;
    // Stays at the full length when the text has no more than `keep` characters.
    std::size_t cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the first byte of each
        // character is counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Here `chars` is the index of the character starting at i, so the cut falls just before
        // character number `keep`. With limits 50 and 47, a 50-character text is returned whole,
        // and one of 51 becomes 47 characters plus three dots, again 50.
        if (chars == keep) cut = i;
        ++chars;
    }
    if (chars <= maxChars) return text;
    return text.substr(0, cut) + "...";
}

// Gives at most ten bytes as two-digit pairs joined by dashes: a frame starting with {"t shows as
// 7B-22-74.
std::string FirstBytesHex(const std::vector<std::uint8_t>& bytes) {
    std::string hex;
    for (std::size_t i = 0; i < bytes.size() && i < 10; ++i) {
        // Two hex digits and the terminating null; a byte never needs more.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        if (!hex.empty()) hex += '-';
        hex += pair;
    }
    return hex;
}

}  // namespace

ChatClient::ChatClient(std::shared_ptr<IWebSocketClient> webSocketClient)
    : _webSocketClient(std::move(webSocketClient)) {
    if (!_webSocketClient) throw ArgumentException("webSocketClient");
    // The callbacks capture a raw `this`, so each handle is kept for unsubscribing before the
    // client goes away.
    openHandle_ = _webSocketClient->OnOpen.Subscribe([this] { HandleOpen(); });
    closeHandle_ =
        _webSocketClient->OnClose.Subscribe([this](const std::string& r) { HandleClose(r); });
    errorHandle_ =
        _webSocketClient->OnError.Subscribe([this](const std::string& e) { HandleError(e); });
    messageHandle_ = _webSocketClient->OnMessage.Subscribe(
        [this](const std::vector<std::uint8_t>& bytes) { HandleMessage(bytes); });
}

// The transport is shared and may outlive the client, so its callbacks into this object have to be
// removed. Unlike Dispose, this does not close the connection.
ChatClient::~ChatClient() {
    _webSocketClient->OnOpen.Unsubscribe(openHandle_);
    _webSocketClient->OnClose.Unsubscribe(closeHandle_);
    _webSocketClient->OnError.Unsubscribe(errorHandle_);
    _webSocketClient->OnMessage.Unsubscribe(messageHandle_);
    _disposed = true;
}

// The strings are taken by value because the coroutine may still need them after the caller's own
// have gone.
engine::Task<void> ChatClient::ConnectAsync(std::string url, std::string authToken) {
    if (url.empty()) throw ArgumentException("url");
    if (authToken.empty()) throw ArgumentException("authToken");
    Log("ConnectAsync called with URL: " + engine::Url::ForLog(url));
    // An open connection is kept as it is, even when the URL or token passed now is a different
    // one.
    if (ConnectionState() == WebSocketState::Open) {
        Log("Already connected.");
        co_return;
    }
    // The local shared_ptr keeps the transport alive through the await even if the client is
    // destroyed, and `alive` tells afterwards whether `this` may still be used.
    const std::shared_ptr<IWebSocketClient> transport = _webSocketClient;
    const std::weak_ptr<bool> alive = alive_;
    IWebSocketClient::Headers headers;
    headers.emplace("Authorization", "Bearer " + authToken);
    std::exception_ptr failure;
    try {
        co_await transport->ConnectAsync(url, std::move(headers));
    } catch (...) {
        failure = std::current_exception();
    }
    // Success is not announced here; the status event comes from HandleOpen. If the client has
    // gone, the failure is dropped and the task ends normally.
    if (!failure || alive.expired()) co_return;
    const std::string message = MessageOf(failure);
    LogError("Connection failed: " + message);
    // A failed connect reaches listeners as an error and then a status change, and the awaiting
    // caller as the original exception.
    RaiseError("Connection Failed", message);
    RaiseStatus(false, "Connection Exception");
    std::rethrow_exception(failure);
}

// Does nothing when already closed or closing. A std::exception from the close is reported through
// the events and not thrown, so callers learn of it only there; a normal close is reported by
// HandleClose.
engine::Task<void> ChatClient::DisconnectAsync() {
    const WebSocketState state = ConnectionState();
    if (state == WebSocketState::Closed || state == WebSocketState::Closing) co_return;
    const std::shared_ptr<IWebSocketClient> transport = _webSocketClient;
    const std::weak_ptr<bool> alive = alive_;
    std::string failure;
    try {
        co_await transport->CloseAsync();
        co_return;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (alive.expired()) co_return;
    LogError("Disconnection error - " + failure);
    RaiseError("Disconnection Error", failure);
    RaiseStatus(false, "Disconnection Exception");
}

engine::Task<std::optional<AckPayloadWrapper>> ChatClient::SendMessageAsync(
    std::string channelId, std::string messageType, nlohmann::ordered_json payload,
    bool waitForAck, engine::CancellationToken cancellationToken) {
    // Passes true for requeueOnFailure, so a failed send from outside is queued again. The flush
    // passes false because it puts its entries back itself.
    return Send(std::move(channelId), std::move(messageType), std::move(payload), waitForAck,
                std::move(cancellationToken), true);
}

// A copy in sending order, front first. The entry a running flush is working on has been taken out
// and is absent until it is put back.
std::vector<std::string> ChatClient::PendingMessageIds() const {
    std::vector<std::string> ids;
    for (const PendingMessage& m : _pendingMessages) ids.push_back(m.clientMessageId);
    return ids;
}

void ChatClient::Enqueue(PendingMessage message) {
    // Built before the push, because the message is moved from there.
    const std::string line =
        "WebSocket not open, message queued: " + message.messageType + " to " + message.channelId;
    _pendingMessages.push_back(std::move(message));
    Log(line);
    // Only a log line, repeated for each message added at or above the limit; nothing is refused
    // or dropped.
    if (_pendingMessages.size() >= LargeQueueCount)
        Log("Pending messages queue is large: " + std::to_string(_pendingMessages.size()) +
            " messages");
}

namespace {

// Leaves MessageAcknowledged when the send ends, unless the client went first.
struct AckSubscription {
    ChatClient* client = nullptr;
    std::weak_ptr<bool> alive;
    engine::EventHandle handle;
    // Runs on every way out of Send, thrown or returned. The handle is empty when no
    // acknowledgement was asked for, and `client` may only be followed while `alive` holds.
    ~AckSubscription() {
        if (handle && !alive.expired()) client->MessageAcknowledged.Unsubscribe(handle);
    }
};

}  // namespace

// An empty result means the message was queued or sent without waiting; when waitForAck is set, it
// can only mean queued. A time-out, cancellation or failed send is thrown.
engine::Task<std::optional<AckPayloadWrapper>> ChatClient::Send(
    std::string channelId, std::string messageType, nlohmann::ordered_json payload,
    bool waitForAck, engine::CancellationToken cancellationToken, bool requeueOnFailure) {
    if (channelId.empty()) throw ArgumentException("channelId");
    if (messageType.empty()) throw ArgumentException("messageType");
    if (payload.is_null()) throw ArgumentException("payload");
    const std::string id = TarvelonSocial::Chat::NewMessageId();

    if (ConnectionState() != WebSocketState::Open) {
        // Read before queuing to choose the report: a closed socket raises an error event, while
        // one that is connecting or closing just queues the message.
        const bool closed = ConnectionState() == WebSocketState::Closed;
        Enqueue({channelId, messageType, std::move(payload), id});
        if (closed)
            RaiseError("Send Error",
                       "Not connected to the server. Message queued for delivery after "
                       "reconnection.");
        co_return std::nullopt;
    }

    std::string text;
    try {
        text = TarvelonSocial::Chat::WriteEnvelope(id, messageType, channelId, payload);
    } catch (const nlohmann::json::exception& e) {
        LogError(std::string("JSON Serialization Error - ") + e.what());
        RaiseError("Serialization Error", e.what());
        // Thrown to the caller without queuing the message, since the same payload would fail to
        // serialise again.
        throw;
    }
    Log("Sending " + messageType + " to " + channelId + " with ID: " + id);

    const std::shared_ptr<IWebSocketClient> transport = _webSocketClient;
    AckSubscription subscription{this, alive_, {}};
    engine::TaskCompletionSource<AckPayloadWrapper> ack;
    if (waitForAck) {
        // Subscribed before the text is sent, or an acknowledgement arriving while the send is
        // still awaited would be missed. The callback holds copies of the ids and the completion
        // source, so it does not depend on this coroutine's frame.
        subscription.handle = MessageAcknowledged.Subscribe(
            [channelId, id, ack](ChatClient&, const MessageAcknowledgedEventArgs& args) {
                try {
                    Log("Received ack for channel " + args.ChannelId +
                        ", client message ID: " + args.AckInfo.SourceEventId +
                        ", message ID: " + id);
                    // Every waiting send sees every acknowledgement, so both channel and id must
                    // match its own. TrySetResult lets a repeated acknowledgement pass without an
                    // error.
                    if (args.ChannelId == channelId && args.AckInfo.SourceEventId == id)
                        ack.TrySetResult(args.AckInfo);
                } catch (const std::exception& e) {
                    LogError(std::string("Error in ack handler: ") + e.what());
                }
            });
    }

    std::exception_ptr failure;
    bool timedOut = false;
    try {
        co_await transport->SendTextAsync(text);
        if (!waitForAck) co_return std::nullopt;
        engine::CancellationTokenSource linked =
            engine::CancellationTokenSource::CreateLinked({cancellationToken});
        // The clock starts once the send has finished, so the limit covers only the wait for the
        // answer and not a slow send.
        linked.CancelAfter(AckTimeoutSeconds);
        try {
            AckPayloadWrapper received = co_await ack.GetTask().WithCancellation(linked.Token());
            Log("Successfully received ack for message ID: " + id);
            co_return received;
        } catch (const engine::OperationCanceledException&) {
            // The time-out and the caller's token both surface as the same exception. Asking the
            // caller's token tells them apart, and if both have fired the caller's cancellation
            // wins.
            if (cancellationToken.IsCancellationRequested()) throw;
            timedOut = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (timedOut) {
        LogError("Acknowledgment timed out for message ID: " + id);
        LogError("Timeout waiting for acknowledgment for message ID: " + id);
        // The text had already been sent, so the message is not queued again, which could deliver
        // it twice. No member is used on this path, so it needs no alive check.
        throw TimeoutException("Server acknowledgment timed out");
    }
    if (!subscription.alive.expired()) {
        const std::string message = MessageOf(failure);
        LogError("Failed to send message - " + message);
        RaiseError("Send Error", message);
        // A cancelled send is not wanted any more and stays out of the queue. After any other
        // failure here the caller gets the exception although the message is queued, so sending it
        // again would duplicate it.
        if (requeueOnFailure && !IsCancellation(failure))
            Enqueue({channelId, messageType, std::move(payload), id});
    }
    std::rethrow_exception(failure);
}

engine::Task<void> ChatClient::ProcessPendingMessagesAsync() {
    // The flush suspends many times, and the socket may reopen meanwhile. A second flush running
    // beside it would mix up the order, so it returns at once.
    if (_processingPendingMessages) co_return;
    _processingPendingMessages = true;
    const std::weak_ptr<bool> alive = alive_;
    // Only what was queued when the flush began: an entry that keeps failing
    // goes back once and waits for the next flush instead of cycling here.
    std::size_t remaining = _pendingMessages.size();
    // The queue is tested as well as the count because Dispose can empty it during one of the
    // awaits.
    while (remaining > 0 && !_pendingMessages.empty()) {
        // Entries stay queued, in order, for the next open.
        if (ConnectionState() != WebSocketState::Open) break;
        // Moved out before any await, since sends and Dispose can change the queue while this is
        // suspended.
        PendingMessage entry = std::move(_pendingMessages.front());
        _pendingMessages.pop_front();
        --remaining;
        bool sent = false;
        bool interrupted = false;
        int tries = 0;
        while (!sent && tries < kSendTries) {
            // Checked before each try because Send, on a socket that is not open, would queue the
            // message at the back itself and return normally, and the entry would pass here as
            // sent.
            if (ConnectionState() != WebSocketState::Open) {
                interrupted = true;
                break;
            }
            Log("Attempt " + std::to_string(tries + 1) +
                ": Sending queued message: " + entry.messageType + " to " + entry.channelId);
            std::string error;
            try {
                // The payload is copied so that it is still there for another try or for going
                // back into the queue.
                co_await Send(entry.channelId, entry.messageType, entry.payload, false, {}, false);
                sent = true;
            } catch (const std::exception& e) {
                // Only the text is kept, because co_await is not allowed inside a catch block and
                // the delay has to come after it.
                error = e.what();
            }
            if (alive.expired()) co_return;
            if (sent) break;
            ++tries;
            LogError("Retry " + std::to_string(tries) + " failed: " + error);
            // Waits 2, 4 and 8 seconds after the first, second and third failure, so an entry that
            // keeps failing holds up the queue for about 14 seconds.
            co_await engine::Delay(std::pow(2.0, tries));
            if (alive.expired()) co_return;
        }
        if (interrupted) {
            // Back to the front, where it came from, so the next open starts with it and the order
            // is kept.
            _pendingMessages.push_front(std::move(entry));
            break;
        }
        if (!sent) {
            LogError("Message dropped after 3 retries: " + entry.messageType);
            RaiseError("Send Error", "Failed to send message after multiple retries.");
            // With A, B and C queued and A failing, B and C are still sent in this flush and A is
            // left for the next open.
            _pendingMessages.push_back(std::move(entry));
        }
        co_await engine::Delay(kQueueSpacingSeconds);
        if (alive.expired()) co_return;
    }
    _processingPendingMessages = false;
}

void ChatClient::HandleOpen() {
    RaiseStatus(true, "");
    // Not awaited: the flush runs on by itself and reports its failures through the log and
    // ErrorOccurred.
    ProcessPendingMessagesAsync();
}

void ChatClient::HandleClose(const std::string& reason) {
    // Queued messages stay for the next open. A send still waiting for its acknowledgement is not
    // woken here; it ends by its time-out or the caller's token.
    RaiseStatus(false, reason);
}

void ChatClient::HandleError(const std::string& error) {
    RaiseError("WebSocket Error", error);
    // A failed send leaves the socket open and a failed connect has its own
    // close state: only a transport still on its way up has lost anything here.
    if (ConnectionState() == WebSocketState::Connecting)
        RaiseStatus(false, "WebSocket Error Occurred");
}

// Checks run from cheapest to dearest, and the parser sees only what passed the earlier ones. A
// parse or conversion failure raises ErrorOccurred, while the other refusals are only logged.
void ChatClient::HandleMessage(const std::vector<std::uint8_t>& bytes) {
    // Has to come first, as front() and back() below are undefined on an empty string.
    if (bytes.empty()) {
        LogError("Received empty message");
        return;
    }
    Log("Received message bytes (first 10): " + FirstBytesHex(bytes));
    const std::string text(bytes.begin(), bytes.end());
    // Compares just the first and last byte, so an object with whitespace or a newline around it
    // is refused as well.
    if (text.front() != '{' || text.back() != '}') {
        LogError("Received non-JSON message: " + Shorten(text, 50, 47));
        return;
    }
    Log("Received: " + Shorten(text, 200, 197));
    // The payload is copied and handed on recursively: a deep enough frame,
    // still under the transport's size cap, would overflow the stack.
    if (sdknet::NestsDeeperThan(text, sdknet::kMaxAnswerDepth)) {
        LogError("Refused message nested deeper than " + std::to_string(sdknet::kMaxAnswerDepth) +
                 " levels");
        return;
    }
    IncomingMessageWrapper message;
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        if (!json.is_object()) {
            LogError("Received message with invalid format");
            return;
        }
        message = json.get<IncomingMessageWrapper>();
    } catch (const nlohmann::json::exception& e) {
        LogError(std::string("JSON Deserialization Error - ") + e.what());
        RaiseError("Message Parse Error", e.what());
        return;
    } catch (const std::exception& e) {
        LogError(std::string("Error handling received message - ") + e.what());
        RaiseError("Message Handling Error", e.what());
        return;
    }
    if (message.Type.empty()) {
        LogError("Received message with missing type");
        return;
    }
    if (message.Channel.empty()) {
        LogError("Received message with missing channel");
        return;
    }
    try {
        // Payloads are converted inside Dispatch, so a field of the wrong type ends up in the
        // catch below, as does a throwing event handler, and neither reaches the transport.
        Dispatch(message);
    } catch (const std::exception& e) {
        LogError("Error processing message of type " + message.Type + ": " + e.what());
    }
}

void ChatClient::Dispatch(const IncomingMessageWrapper& message) {
    // Lower-cased so that the type matches in any case; the MessageTypes constants must therefore
    // be lower case themselves.
    const std::string type = TarvelonSocial::Chat::ToLower(message.Type);
    const std::string& channel = message.Channel;
    const nlohmann::json& payload = message.Payload;
    if (type == Types::MessageCreated || type == Types::MessageUpdated) {
        if (payload.is_null()) return;
        const auto content = payload.get<MessageContentPayload>();
        if (type == Types::MessageCreated)
            MessageCreated.Invoke(*this, {{}, channel, content});
        else
            MessageUpdated.Invoke(*this, {{}, channel, content});
    } else if (type == Types::MessageDeleted) {
        if (payload.is_null()) return;
        MessageDeleted.Invoke(*this, {{}, channel, payload.get<DeletedMessagePayload>()});
    } else if (type == Types::Acked) {
        if (payload.is_null()) return;
        const auto ack = payload.get<AckPayloadWrapper>();
        // The acked type also carries delivered history, nested in the acknowledgement's own
        // payload. It returns here, so history never reaches the sends waiting on
        // MessageAcknowledged.
        if (ack.IsHistoryDelivered()) {
            if (ack.Payload.is_null()) return;
            HistoryReceived.Invoke(*this, {{}, channel, ack.Payload.get<HistoryDeliveredPayload>()});
            return;
        }
        try {
            MessageAcknowledged.Invoke(*this, {{}, channel, ack});
        } catch (const std::exception& e) {
            LogError(std::string("Error invoking MessageAcknowledged: ") + e.what());
        }
    } else if (type == Types::Denied) {
        if (payload.is_null()) return;
        RequestDenied.Invoke(*this, {{}, channel, payload.get<DeniedPayload>()});
    } else {
        // An unknown type is logged and otherwise ignored, without an error event.
        Log("Received unhandled message type: " + message.Type);
    }
}

// A std::exception from a listener stops here so that the caller can finish: HandleOpen still
// starts its flush and ConnectAsync still rethrows the real failure.
void ChatClient::RaiseStatus(bool connected, const std::string& reason) {
    try {
        ConnectionStatusChanged.Invoke(*this, {{}, connected, reason});
    } catch (const std::exception& e) {
        LogError(std::string("Error in ConnectionStatusChanged handler: ") + e.what());
    }
}

// Send queues the failed message after this call, so an exception let through from a listener
// would lose it.
void ChatClient::RaiseError(const std::string& title, const std::string& message) {
    try {
        ErrorOccurred.Invoke(*this, {{}, title, message});
    } catch (const std::exception& e) {
        LogError(std::string("Error in ErrorOccurred handler: ") + e.what());
    }
}

void ChatClient::Dispose() {
    // Makes a second call do nothing.
    if (_disposed) return;
    // Unsubscribed before closing, so the close below raises no status or error event from this
    // client.
    _webSocketClient->OnOpen.Unsubscribe(openHandle_);
    _webSocketClient->OnClose.Unsubscribe(closeHandle_);
    _webSocketClient->OnError.Unsubscribe(errorHandle_);
    _webSocketClient->OnMessage.Unsubscribe(messageHandle_);
    const WebSocketState state = ConnectionState();
    if (state == WebSocketState::Open || state == WebSocketState::Connecting)
        _webSocketClient->CloseAsync();
    _webSocketClient->Dispose();
    // Messages not yet sent are discarded, not delivered.
    _pendingMessages.clear();
    _disposed = true;
}
