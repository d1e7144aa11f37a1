#pragma once

#include <memory>
#include <string>

#include "chat/ChatClient.h"
#include "chat/IWebSocketClient.h"
#include "platform/async/Task.h"
#include "platform/net/WebSocket.h"
#include "social/core/SocialEvent.h"

// The one chat connection of the run: creates the transport and the protocol
// client on first use, connects them with the player's identity, joins the
// personal channel, forwards the connection status and reconnects with a
// capped back-off after a loss. All waits are game time. Main thread only.
class TarvelonChat {
public:
    static constexpr int MaxReconnectionAttempts = 5;
    static constexpr int ReconnectionMaxDelayMs = 30000;
    static constexpr double ConnectTimeoutSeconds = 15.0;

    // True when the connection is found open or opened; never fails.
    static engine::Task<bool> ConnectAsync();

    // The client's connection status, forwarded.
    static inline SocialEvent<bool> OnConnectionStatusChanged;

    // The protocol client, or none before the first initialisation.
    static ChatClient* Client();
    static bool IsInitialized();
    static bool IsAttemptingReconnection();
    static WebSocketState ConnectionState();

    // Options of the platform socket of the next initialisation. For tests.
    static void SetSocketOptionsForTests(engine::WebSocket::Options options);
    // Drops the client and transport, stops every wait and forgets the state.
    static void ResetForTests();

private:
    struct State;
    static std::shared_ptr<State>& Current();
    static void Initialize(const std::shared_ptr<State>& s);
    static void Cleanup(State& s);
    static engine::Task<void> ConnectInternalAsync(std::shared_ptr<State> s, std::string url,
                                                   std::string authToken,
                                                   engine::CancellationToken token);
    static void HandleStatusChanged(const std::shared_ptr<State>& s,
                                    const ConnectionStatusEventArgs& args);
    static engine::Task<void> ReconnectionLoop(std::shared_ptr<State> s);
};
