#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "social/core/SocialEvent.h"

// The chat transport's own state, apart from the platform socket's.
enum class WebSocketState { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };
const char* ToString(WebSocketState state);

// What the chat protocol needs of a transport: connect with headers, send
// text, close, and four events raised on the main thread.
class IWebSocketClient {
public:
    using Headers = std::map<std::string, std::string>;

    virtual ~IWebSocketClient() = default;

    SocialEvent<> OnOpen;
    SocialEvent<const std::string&> OnClose;  // the reason
    SocialEvent<const std::string&> OnError;  // the error text
    SocialEvent<const std::vector<std::uint8_t>&> OnMessage;  // one whole message

    virtual WebSocketState State() const = 0;
    // Completes once open or failed; a failure is reported through OnError,
    // not by the task.
    virtual engine::Task<void> ConnectAsync(std::string url, Headers headers) = 0;
    virtual engine::Task<void> CloseAsync() = 0;
    // Fails when not open or when the send fails.
    virtual engine::Task<void> SendTextAsync(std::string data) = 0;
    // Drops the connection without a close handshake and without an event.
    virtual void Dispose() = 0;
};
