#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "chat/ChatWireFormat.h"
#include "chat/IWebSocketClient.h"
#include "platform/Event.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "social/core/SocialEvent.h"

// The plain base of the chat's event arguments.
struct EventArgs {};

struct ConnectionStatusEventArgs : EventArgs {
    bool IsConnected = false;
    std::string Reason;
};
struct ErrorEventArgs : EventArgs {
    std::string Title;
    std::string Message;
};
struct MessageCreatedEventArgs : EventArgs {
    std::string ChannelId;
    TarvelonSocial::Chat::MessageContentPayload Message;
};
struct MessageUpdatedEventArgs : EventArgs {
    std::string ChannelId;
    TarvelonSocial::Chat::MessageContentPayload Message;
};
struct MessageDeletedEventArgs : EventArgs {
    std::string ChannelId;
    TarvelonSocial::Chat::DeletedMessagePayload DeletionInfo;
};
struct HistoryReceivedEventArgs : EventArgs {
    std::string ChannelId;
    TarvelonSocial::Chat::HistoryDeliveredPayload History;
};
struct MessageAcknowledgedEventArgs : EventArgs {
    std::string ChannelId;
    TarvelonSocial::Chat::AckPayloadWrapper AckInfo;
};
struct RequestDeniedEventArgs : EventArgs {
    std::string ChannelId;
    TarvelonSocial::Chat::DeniedPayload DenialInfo;
};

// The chat protocol over one transport: envelopes with fresh ids, optional
// waits for the server's acknowledgement (10 s of game time), an offline
// queue sent at the next open, and typed events for what arrives. Knows
// nothing of teams. Main thread only.
class ChatClient {
public:
    // Throws ArgumentException ("webSocketClient") without a transport.
    explicit ChatClient(std::shared_ptr<IWebSocketClient> webSocketClient);
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    template <class Args>
    using ChatEvent = SocialEvent<ChatClient&, const Args&>;
    ChatEvent<ConnectionStatusEventArgs> ConnectionStatusChanged;
    ChatEvent<ErrorEventArgs> ErrorOccurred;
    ChatEvent<MessageCreatedEventArgs> MessageCreated;
    ChatEvent<MessageUpdatedEventArgs> MessageUpdated;
    ChatEvent<MessageDeletedEventArgs> MessageDeleted;
    ChatEvent<HistoryReceivedEventArgs> HistoryReceived;
    ChatEvent<MessageAcknowledgedEventArgs> MessageAcknowledged;
    ChatEvent<RequestDeniedEventArgs> RequestDenied;

    // The seconds of game time a send waits for its acknowledgement.
    static constexpr double AckTimeoutSeconds = 10.0;
    // From this many queued messages on, each queued one is logged as a warning sign.
    static constexpr std::size_t LargeQueueCount = 51;

    WebSocketState ConnectionState() const { return _webSocketClient->State(); }

    // Connects with "Authorization: Bearer <authToken>". ArgumentException
    // for an empty url or token; a connection failure is reported through
    // the events, not by the task.
    engine::Task<void> ConnectAsync(std::string url, std::string authToken);
    // Closes the transport unless it is closed or closing; never fails.
    engine::Task<void> DisconnectAsync();

    // Sends `payload` as `messageType` on `channelId`. While the transport
    // is not open the message is queued for the next open and none is
    // returned at once. With `waitForAck`, completes with the server's
    // acknowledgement, or fails with TimeoutException "Server acknowledgment
    // timed out" after 10 s of game time.
    engine::Task<std::optional<TarvelonSocial::Chat::AckPayloadWrapper>> SendMessageAsync(
        std::string channelId, std::string messageType, nlohmann::ordered_json payload,
        bool waitForAck = false, engine::CancellationToken cancellationToken = {});

    // Once only: leaves the transport's events, closes and disposes it, and
    // forgets the queue.
    void Dispose();

    std::size_t PendingMessageCount() const { return _pendingMessages.size(); }
    // The client message ids of the queued messages, oldest first.
    std::vector<std::string> PendingMessageIds() const;
    bool IsFlushing() const { return _processingPendingMessages; }

private:
    struct PendingMessage {
        std::string channelId;
        std::string messageType;
        nlohmann::ordered_json payload;
        std::string clientMessageId;
    };

    engine::Task<std::optional<TarvelonSocial::Chat::AckPayloadWrapper>> Send(
        std::string channelId, std::string messageType, nlohmann::ordered_json payload,
        bool waitForAck, engine::CancellationToken cancellationToken, bool requeueOnFailure);
    void Enqueue(PendingMessage message);
    engine::Task<void> ProcessPendingMessagesAsync();

    void HandleOpen();
    void HandleClose(const std::string& reason);
    void HandleError(const std::string& error);
    void HandleMessage(const std::vector<std::uint8_t>& bytes);
    void Dispatch(const TarvelonSocial::Chat::IncomingMessageWrapper& message);

    void RaiseStatus(bool connected, const std::string& reason);
    void RaiseError(const std::string& title, const std::string& message);

    std::shared_ptr<IWebSocketClient> _webSocketClient;
    engine::EventHandle openHandle_, closeHandle_, errorHandle_, messageHandle_;
    bool _disposed = false;
    std::deque<PendingMessage> _pendingMessages;
    bool _processingPendingMessages = false;
    // Routines still running after the client is gone see it expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
