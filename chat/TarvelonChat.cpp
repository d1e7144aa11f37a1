/*
 * Drives a chat WebSocket through connect, loss and retry on one shared State, which the
 * coroutines hold by shared pointer. ConnectAsync initialises on demand, builds the signed URL and
 * lets ConnectInternalAsync turn the client's next status event into a result or an exception.
 * HandleStatusChanged sees the client's status events too and starts ReconnectionLoop on a loss,
 * and that loop calls ConnectAsync again. The flags isConnecting and isAttemptingReconnection keep
 * these paths from starting one another twice, so each has to be cleared on the way out.
 */
#include "chat/TarvelonChat.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "chat/ChatWireFormat.h"
#include "chat/JwtHelper.h"
#include "chat/NativeWebSocketClient.h"
#include "platform/async/Delay.h"
#include "platform/async/TaskCompletionSource.h"
#include "platform/net/Url.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "social/core/Social.h"
#include "social/core/SocialConst.h"
#include "social/core/SocialExceptions.h"

namespace {

constexpr const char* kTag = "TarvelonChat";

void Log(const std::string& message) {
    TarvelonLog::Log(kTag, message);
}
void LogError(const std::string& message) {
    TarvelonLog::LogError(kTag, message);
}
std::string YesNo(bool value) {
    return value ? "True" : "False";
}

// Rethrowing is the way to read an exception_ptr. The pointer must not be null, as rethrowing a
// null one is undefined. The text is copied into the returned string before the exception goes
// away.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

// All that one run of the connection needs. A coroutine copies the shared pointer before its first
// await, so a reset can swap in a new State while the old one stays valid for whoever still uses
// it.
struct TarvelonChat::State {
    std::shared_ptr<ChatClient> client;
    std::shared_ptr<IWebSocketClient> transport;
    // Kept so that Cleanup can unsubscribe before the client is disposed.
    engine::EventHandle transportError, clientStatus, clientError;
    bool isInitialized = false;
    bool isConnecting = false;
    // Empty until the first attempt. Each attempt puts a new source here, since a cancelled one
    // cannot be used again.
    std::optional<engine::CancellationTokenSource> connectionCts;
    bool isAttemptingReconnection = false;
    // Attempts begun since the last success or fresh start, from 0 to MaxReconnectionAttempts. It
    // also sets the length of the back-off.
    int reconnectionAttempts = 0;
    std::optional<engine::CancellationTokenSource> reconnectionCts;
    // While true, a lost connection is not retried. Initialize and ConnectAsync clear it.
    bool explicitDisconnect = false;
    engine::WebSocket::Options socketOptions;
};

// Returns a reference to the pointer itself, because ResetForTests replaces it. Code that awaits
// must take a copy instead.
std::shared_ptr<TarvelonChat::State>& TarvelonChat::Current() {
    static std::shared_ptr<State> state = std::make_shared<State>();
    return state;
}

// The pointer is borrowed: the State owns the client and Cleanup drops it, so look it up again
// after an await.
ChatClient* TarvelonChat::Client() {
    return Current()->client.get();
}
bool TarvelonChat::IsInitialized() {
    return Current()->isInitialized;
}
bool TarvelonChat::IsAttemptingReconnection() {
    return Current()->isAttemptingReconnection;
}
WebSocketState TarvelonChat::ConnectionState() {
    const auto& client = Current()->client;
    return client ? client->ConnectionState() : WebSocketState::Closed;
}

// Initialize reads the options when it builds the transport, so they have no effect on a transport
// that already exists.
void TarvelonChat::SetSocketOptionsForTests(engine::WebSocket::Options options) {
    Current()->socketOptions = std::move(options);
}

// Cancels before cleaning up, so that waits in ConnectAsync and ReconnectionLoop end by
// cancellation. Socket options go with the old State and have to be set again after the reset.
void TarvelonChat::ResetForTests() {
    std::shared_ptr<State>& current = Current();
    if (current->connectionCts) current->connectionCts->Cancel();
    if (current->reconnectionCts) current->reconnectionCts->Cancel();
    Cleanup(*current);
    // Routines still running keep the old state and see it detached.
    current = std::make_shared<State>();
}

// Builds the transport first and then the client on top of it. A standard exception does not leave
// this method: the caller learns of the failure from isInitialized, which is still false.
void TarvelonChat::Initialize(const std::shared_ptr<State>& s) {
    Log("Initialize called");
    if (s->isInitialized) {
        Log("Already initialized");
        return;
    }
    if (s->isConnecting || s->isAttemptingReconnection) {
        Log("Initialization, connection, or reconnection already in progress");
        return;
    }
    try {
        s->explicitDisconnect = false;
        Log("Creating WebSocket client instance...");
        s->transport = std::make_shared<NativeWebSocketClient>(s->socketOptions);
        s->transportError = s->transport->OnError.Subscribe(
            [](const std::string& error) { LogError("Native WebSocket error: " + error); });
        Log("Creating ChatClient instance...");
        s->client = std::make_shared<ChatClient>(s->transport);
        // The State owns the client and the client's event holds this handler, so a strong pointer
        // here would form a cycle and neither would be freed.
        std::weak_ptr<State> weak = s;
        s->clientStatus = s->client->ConnectionStatusChanged.Subscribe(
            [weak](ChatClient&, const ConnectionStatusEventArgs& args) {
                if (auto state = weak.lock()) HandleStatusChanged(state, args);
            });
        s->clientError = s->client->ErrorOccurred.Subscribe(
            [](ChatClient& client, const ErrorEventArgs& args) {
                LogError("ChatClient Error: " + args.Title + " - " + args.Message +
                         ". Current State: " + ToString(client.ConnectionState()));
            });
        s->isInitialized = true;
        Log("Initialized successfully");
    } catch (const std::exception& e) {
        LogError(std::string("Initialization failed: ") + e.what());
        Cleanup(*s);
    }
}

// Also works on a half-built State: if creating the client failed, there is a transport but no
// client. The status handler is removed before Dispose, so that a closing status raised by it
// cannot start a reconnection.
void TarvelonChat::Cleanup(State& s) {
    Log("Cleaning up resources");
    if (s.client) {
        s.client->ConnectionStatusChanged.Unsubscribe(s.clientStatus);
        s.client->ErrorOccurred.Unsubscribe(s.clientError);
        s.client->Dispose();
        s.client.reset();
    }
    if (s.transport) s.transport->OnError.Unsubscribe(s.transportError);
    s.transport.reset();
    s.isInitialized = false;
}

engine::Task<bool> TarvelonChat::ConnectAsync() {
    // A copy, not a reference, since the current State may be replaced while this coroutine waits.
    const std::shared_ptr<State> s = Current();
    Log("ConnectAsync called");
    if (!s->isInitialized) {
        Log("ConnectAsync: Not initialized, initializing now");
        Initialize(s);
        // Still false if creation threw, or if Initialize declined because a connection or
        // reconnection is under way.
        if (!s->isInitialized) {
            LogError("ConnectAsync: Initialization failed");
            co_return false;
        }
    }
    s->explicitDisconnect = false;
    // A call from outside starts the count afresh. A call made by ReconnectionLoop must leave the
    // count and the token alone, or the loop would cancel itself and the back-off would stay at
    // its first step.
    if (!s->isAttemptingReconnection) {
        if (s->reconnectionCts) s->reconnectionCts->Cancel();
        s->reconnectionAttempts = 0;
    }
    // A second caller gets false at once. It does not wait for the running attempt or share its
    // result.
    if (s->isConnecting) {
        Log("ConnectAsync: Connection already in progress.");
        co_return false;
    }
    if (s->client->ConnectionState() == WebSocketState::Open) {
        Log("ConnectAsync: Already connected.");
        co_return true;
    }
    s->isConnecting = true;
    if (s->connectionCts) s->connectionCts->Cancel();
    s->connectionCts.emplace();
    const engine::CancellationToken connectionToken = s->connectionCts->Token();
    // Keeps the client alive over the awaits below, even if Cleanup drops the State's own pointer.
    const std::shared_ptr<ChatClient> client = s->client;

    bool connected = false;
    std::string socialId, url;
    try {
        const TarvelonCore* core = TarvelonCore::Instance();
        if (core == nullptr) throw TarvelonSocialException("SDK core not available for ConnectAsync.");
        socialId = Social::Instance().GetPlayer().socialId;
        if (socialId.empty()) {
            LogError("ConnectAsync: Player social ID is empty.");
            throw TarvelonSocialException("Player social ID is empty for ConnectAsync.");
        }
        const std::string token =
            JwtHelper::GenerateJwtToken(core->userId, core->gameID, core->GameSecret());
        const SocialEndpoints& endpoints =
            Social::Instance().GetSocialConfig().tarvelonEnvironment ==
                    TarvelonEnvironment::Production
                ? SocialConst::Get()
                : SocialConstDev::Get();
        // Ids come from the backend: escaped so that none can break the query.
        const std::string withoutToken =
            endpoints.ChatEp + "/ws/ts?social_id=" + engine::Url::EscapeQueryValue(socialId);
        // The token is appended last and kept out of withoutToken, which is the part that gets
        // logged.
        url = withoutToken + "&token=" + token;
        Log("Connecting to WebSocket: " + withoutToken);
    } catch (const std::exception& e) {
        LogError(std::string("ConnectAsync: Pre-connection error: ") + e.what());
        // Each exit after the flag was set has to clear it, or later calls would stop at the check
        // for a running attempt.
        s->isConnecting = false;
        co_return false;
    }

    // The 15 seconds start here, after the URL is built, and cover both the connection and the
    // join message. The linked token fires on whichever comes first, the timeout or a cancelled
    // connectionToken.
    engine::CancellationTokenSource timeout(ConnectTimeoutSeconds);
    engine::CancellationTokenSource linked =
        engine::CancellationTokenSource::CreateLinked({timeout.Token(), connectionToken});
    std::exception_ptr failure;
    try {
        co_await ConnectInternalAsync(s, url, socialId, linked.Token());
        if (client->ConnectionState() == WebSocketState::Open) {
            Log("ConnectAsync: Connection successful.");
            // Set before the join message is sent. If that send throws, the error is logged and
            // the method still returns true, because the socket did open.
            connected = true;
            co_await client->SendMessageAsync(TarvelonSocial::Chat::PlayerChannel(socialId),
                                              TarvelonSocial::Chat::MessageTypes::Connect,
                                              nlohmann::ordered_json::object(), false,
                                              linked.Token());
        } else {
            LogError(std::string("ConnectAsync: ConnectInternalAsync completed but state is ") +
                     ToString(client->ConnectionState()) + ".");
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const engine::OperationCanceledException& e) {
            // The exception does not tell which source fired, so the tokens are asked. The timeout
            // is tested first, so when both have fired the log speaks of a timeout.
            if (timeout.IsCancellationRequested())
                LogError("ConnectAsync: Connection attempt timed out.");
            else if (connectionToken.IsCancellationRequested())
                Log("ConnectAsync: Connection attempt cancelled by system/caller.");
            else
                LogError(std::string("ConnectAsync: Connection attempt cancelled: ") + e.what());
        } catch (const std::exception& e) {
            LogError(std::string("ConnectAsync: Error during connection attempt: ") + e.what());
        } catch (...) {
            LogError("ConnectAsync: Error during connection attempt: unknown error");
        }
    }
    // Cleared after the attempt is over. A failure status raised during the attempt finds the flag
    // set, so HandleStatusChanged leaves it to the caller or to the loop that is already running.
    s->isConnecting = false;
    co_return connected;
}

// Turns the status event into an awaitable result: returns when connected and throws on failure or
// cancellation. The caller passes the social ID as authToken, while the signed token travels in
// url.
engine::Task<void> TarvelonChat::ConnectInternalAsync(std::shared_ptr<State> s, std::string url,
                                                      std::string authToken,
                                                      engine::CancellationToken token) {
    const std::shared_ptr<ChatClient> client = s->client;
    engine::TaskCompletionSource<ConnectionStatusEventArgs> status;
    // The handler must unsubscribe itself, but its handle exists only once Subscribe has returned.
    // Both therefore share a heap slot that is filled afterwards. Subscribing comes before
    // ConnectAsync so that a status raised during that call is not missed.
    auto handle = std::make_shared<engine::EventHandle>();
    *handle = client->ConnectionStatusChanged.Subscribe(
        [status, handle, weak = std::weak_ptr<ChatClient>(client)](
            ChatClient&, const ConnectionStatusEventArgs& args) {
            if (auto c = weak.lock()) c->ConnectionStatusChanged.Unsubscribe(*handle);
            status.TrySetResult(args);
        });
    std::exception_ptr failure;
    try {
        co_await client->ConnectAsync(std::move(url), std::move(authToken));
        const ConnectionStatusEventArgs result = co_await status.GetTask().WithCancellation(token);
        if (!result.IsConnected)
            throw ConnectionException(
                "ConnectInternalAsync: WebSocket connection failed. Reason from ChatClient: " +
                result.Reason);
        Log("ConnectInternalAsync: Connection reported as successful by ChatClient.");
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // On cancellation or an early exception the handler may not have fired yet and would otherwise
    // stay on the client.
    client->ConnectionStatusChanged.Unsubscribe(*handle);
    LogError("ConnectInternalAsync: Exception: " + MessageOf(failure));
    std::rethrow_exception(failure);
}

// Runs for the client's status events, both during an attempt and long after it.
void TarvelonChat::HandleStatusChanged(const std::shared_ptr<State>& s,
                                       const ConnectionStatusEventArgs& args) {
    Log("HandleChatClientConnectionStatusChanged: IsConnected=" + YesNo(args.IsConnected) +
        ", Reason='" + args.Reason + "'. Current State: " +
        ToString(s->client ? s->client->ConnectionState() : WebSocketState::Closed) +
        ", ExplicitDisconnect: " + YesNo(s->explicitDisconnect));
    // Listeners run before the reconnection fields change, so on success they may still read
    // IsAttemptingReconnection as true.
    OnConnectionStatusChanged.Invoke(args.IsConnected);
    if (args.IsConnected) {
        s->isAttemptingReconnection = false;
        s->reconnectionAttempts = 0;
        // The loop may be waiting on this token, for instance when a call from outside made the
        // connection.
        if (s->reconnectionCts) s->reconnectionCts->Cancel();
        Log("Connection established. Reconnection process reset.");
    } else if (s->isInitialized && !s->isConnecting && !s->isAttemptingReconnection &&
               !s->explicitDisconnect) {
        Log("Connection lost. Initiating reconnection process due to ChatClient status change.");
        s->reconnectionAttempts = 0;
        // Set before the loop starts, so that a second loss report cannot start another one. The
        // loop is not awaited, and the handler returns without sitting out the back-off.
        s->isAttemptingReconnection = true;
        ReconnectionLoop(s);
    } else {
        Log("Skipping reconnection. Initialized=" + YesNo(s->isInitialized) +
            ", Connecting=" + YesNo(s->isConnecting) +
            ", AttemptingRec=" + YesNo(s->isAttemptingReconnection) +
            ", ExplicitDisc=" + YesNo(s->explicitDisconnect));
    }
}

// Retries until connected, cancelled or out of attempts. Its conditions are tested both before and
// after the wait, since a caller may connect in the meantime.
engine::Task<void> TarvelonChat::ReconnectionLoop(std::shared_ptr<State> s) {
    if (s->reconnectionCts) s->reconnectionCts->Cancel();
    s->reconnectionCts.emplace();
    const engine::CancellationToken token = s->reconnectionCts->Token();
    Log("Starting Reconnection Loop.");
    const auto open = [&s] {
        return s->client && s->client->ConnectionState() == WebSocketState::Open;
    };
    try {
        while (s->reconnectionAttempts < MaxReconnectionAttempts) {
            if (token.IsCancellationRequested()) break;
            if (open() || s->explicitDisconnect || s->isConnecting) {
                Log("Reconnection loop stopping: Open=" + YesNo(open()) +
                    ", ExplicitDisconnect=" + YesNo(s->explicitDisconnect) +
                    ", IsConnecting=" + YesNo(s->isConnecting));
                break;
            }
            const int attempt = ++s->reconnectionAttempts;
            // The delay doubles with each attempt up to the cap: 2000, 4000, 8000 and 16000 ms,
            // then 30000 for the fifth, where 32000 would be due.
            const int delayMs = std::min((1 << attempt) * 1000, ReconnectionMaxDelayMs);
            Log("Reconnection attempt " + std::to_string(attempt) + "/" +
                std::to_string(MaxReconnectionAttempts) + ". Waiting " + std::to_string(delayMs) +
                "ms.");
            co_await engine::Delay(delayMs / 1000.0, token);
            if (token.IsCancellationRequested() || open() || s->explicitDisconnect ||
                s->isConnecting) {
                Log("Reconnection loop stopping after delay: Cancelled=" +
                    YesNo(token.IsCancellationRequested()) + ", Open=" + YesNo(open()) +
                    ", ExplicitDisconnect=" + YesNo(s->explicitDisconnect) +
                    ", IsConnecting=" + YesNo(s->isConnecting));
                break;
            }
            // A reset between attempts leaves this loop on a detached state.
            if (Current() != s) break;
            Log("Reconnection Loop: Attempting ConnectAsync (attempt " + std::to_string(attempt) +
                ").");
            // ConnectAsync works on the current State, which is why the check above must come
            // first. On success the status handler has set the count back to 0, so the limit
            // message below is not logged even after a fifth attempt that worked.
            if (co_await ConnectAsync()) {
                Log("Reconnection Loop: ConnectAsync reported success.");
                break;
            }
            Log("Reconnection Loop: ConnectAsync attempt " + std::to_string(attempt) + " failed.");
        }
    } catch (const engine::OperationCanceledException&) {
        Log("Reconnection delay task was cancelled.");
    } catch (const std::exception& e) {
        LogError(std::string("Error in reconnection loop: ") + e.what());
    }
    // Reached after a break, a cancellation or an error. If the flag stayed set,
    // HandleStatusChanged would ignore later losses.
    s->isAttemptingReconnection = false;
    if (s->reconnectionAttempts >= MaxReconnectionAttempts)
        LogError("Max reconnection attempts reached. Stopping reconnection process.");
}
