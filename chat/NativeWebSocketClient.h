#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "chat/IWebSocketClient.h"
#include "platform/net/WebSocket.h"

// The chat's transport over the platform's client websocket: a fresh
// platform socket for every connect, whole messages handed on as they
// arrive, and the close of an open connection reported once. The platform
// assembles frames and caps the message size (a larger message closes the
// connection with 1009, reported through OnClose); its handshake time-out
// ends a connect to a silent server as a failed connect.
class NativeWebSocketClient : public IWebSocketClient {
public:
    explicit NativeWebSocketClient(engine::WebSocket::Options options = {});
    ~NativeWebSocketClient() override;

    WebSocketState State() const override;
    engine::Task<void> ConnectAsync(std::string url, Headers headers) override;
    engine::Task<void> CloseAsync() override;
    engine::Task<void> SendTextAsync(std::string data) override;
    void Dispose() override;

private:
    void SetState(WebSocketState state);
    // Moves to `state` unless the state is one of the two given; false then.
    bool SetStateUnless(WebSocketState state, WebSocketState a, WebSocketState b);
    void Attach(engine::WebSocket& socket, std::uint64_t connection);
    void OnPlatformMessage(const engine::WebSocketMessage& message);
    void OnPlatformClose(const engine::WebSocketCloseInfo& info);
    void HandleConnectionClose(const std::string& reason);
    void DisposeSocket();

    engine::WebSocket::Options options_;
    std::unique_ptr<engine::WebSocket> _webSocket;
    mutable std::mutex _stateLock;
    WebSocketState _state = WebSocketState::Closed;
    // Events of a connection other than this one are ignored: a close or a
    // dispose "cancels" the current connection's delivery by moving it on.
    std::uint64_t connection_ = 0;
};
