/*
 * Runs one chat connection at a time over a platform socket and turns its callbacks and failures
 * into the interface's events. Two things steer it: _state, guarded by _stateLock, and
 * connection_, a number that each socket's callbacks capture when they are attached. Raising the
 * number cuts off callbacks still to come from an older socket. ConnectAsync creates the socket,
 * and CloseAsync and Dispose drop it; after a close from the other side it stays until the next
 * connect replaces it.
 */
#include "chat/NativeWebSocketClient.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "platform/net/Url.h"
#include "sdk/TarvelonLog.h"

namespace {

constexpr const char* kTag = "NativeWebSocketClient";
// The first byte of an unfragmented ping frame: the FIN bit 0x80 plus opcode 0x9.
constexpr std::uint8_t kPingOpcodeByte = 0x89;

void Log(const std::string& message) {
    TarvelonLog::Log(kTag, message);
}

void LogError(const std::string& message) {
    TarvelonLog::LogError(kTag, message);
}

// Asks about the platform socket's state, not _state. An aborted socket counts as closed, since no
// closing handshake is possible on it.
bool IsClosed(engine::WebSocketState state) {
    return state == engine::WebSocketState::Closed || state == engine::WebSocketState::Aborted;
}

}  // namespace

const char* ToString(WebSocketState state) {
    switch (state) {
        case WebSocketState::Connecting:
            return "Connecting";
        case WebSocketState::Open:
            return "Open";
        case WebSocketState::Closing:
            return "Closing";
        case WebSocketState::Closed:
            return "Closed";
    }
    // Reached just for a value outside the enum, such as one made by a cast.
    return "Unknown";
}

// options_ is declared before _webSocket and so is initialized first; the second initializer reads
// it after the move. Swapping the declarations would hand the socket unset options.
NativeWebSocketClient::NativeWebSocketClient(engine::WebSocket::Options options)
    : options_(std::move(options)), _webSocket(std::make_unique<engine::WebSocket>(options_)) {}

NativeWebSocketClient::~NativeWebSocketClient() {
    // Raised before the socket goes, so that a callback set off by its destruction fails the
    // number test.
    ++connection_;
    _webSocket.reset();
}

WebSocketState NativeWebSocketClient::State() const {
    std::lock_guard lock(_stateLock);
    return _state;
}

void NativeWebSocketClient::SetState(WebSocketState state) {
    std::lock_guard lock(_stateLock);
    _state = state;
}

bool NativeWebSocketClient::SetStateUnless(WebSocketState state, WebSocketState a,
                                           WebSocketState b) {
    // Test and change happen under one lock. Of two callers racing to the same state, one gets
    // true and the other false.
    std::lock_guard lock(_stateLock);
    if (_state == a || _state == b) return false;
    _state = state;
    return true;
}

engine::Task<void> NativeWebSocketClient::ConnectAsync(std::string url, Headers headers) {
    Log("ConnectAsync called with URL: " + engine::Url::ForLog(url));
    // A connect while already open or connecting returns quietly, with no event and no error.
    if (!SetStateUnless(WebSocketState::Connecting, WebSocketState::Open,
                        WebSocketState::Connecting))
        co_return;
    std::string failure;
    try {
        // A socket that has left None has been used and can't connect again, so it is aborted
        // before a fresh one takes its place.
        if (_webSocket && _webSocket->State() != engine::WebSocketState::None) DisposeSocket();
        _webSocket = std::make_unique<engine::WebSocket>(options_);
        // A local copy, to compare after the wait. If this connect takes 5 and Dispose raises the
        // counter to 6 meanwhile, a handshake that still completes finds 5 != 6 and returns
        // without reporting Open.
        const std::uint64_t connection = ++connection_;
        Attach(*_webSocket, connection);
        engine::WebSocket::Headers request(headers.begin(), headers.end());
        co_await _webSocket->ConnectAsync(url, request);
        if (connection != connection_) co_return;  // disposed meanwhile
        // Set before OnOpen is raised, so that a handler asking State() sees Open.
        SetState(WebSocketState::Open);
        OnOpen.Invoke();
        co_return;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    LogError("Connection failed: " + failure);
    SetState(WebSocketState::Closed);
    OnError.Invoke("Connection Failed: " + failure);
}

void NativeWebSocketClient::Attach(engine::WebSocket& socket, std::uint64_t connection) {
    // The number is captured by value. Once connection_ has moved on, this socket's messages and
    // closes are dropped.
    socket.onMessage = [this, connection](const engine::WebSocketMessage& message) {
        if (connection == connection_) OnPlatformMessage(message);
    };
    socket.onClose = [this, connection](const engine::WebSocketCloseInfo& info) {
        if (connection == connection_) OnPlatformClose(info);
    };
    // Connect failures reach ConnectAsync, send failures SendTextAsync.
    socket.onError = [](const std::string&) {};
}

void NativeWebSocketClient::OnPlatformMessage(const engine::WebSocketMessage& message) {
    if (message.binary && !message.data.empty() &&
        static_cast<std::uint8_t>(message.data.front()) == kPingOpcodeByte) {
        Log("Received ping frame (unexpected)");
        return;
    }
    const std::vector<std::uint8_t> bytes(message.data.begin(), message.data.end());
    // A handler's exception is logged and stops here, so it doesn't reach the platform's callback
    // code and the connection goes on.
    try {
        OnMessage.Invoke(bytes);
    } catch (const std::exception& e) {
        LogError(std::string("Error in OnMessage handler: ") + e.what());
    }
}

void NativeWebSocketClient::OnPlatformClose(const engine::WebSocketCloseInfo& info) {
    if (!info.clean) {
        Log("WebSocket error: " + info.error);
        HandleConnectionClose("WebSocket error: " + info.error);
        return;
    }
    // The code is optional. With one, its status name becomes the reason; without one, the reason
    // is "Connection closed by server".
    const std::string status = info.code ? engine::WebSocketCloseStatusName(*info.code) : "";
    Log("Received close frame: " + status);
    HandleConnectionClose(info.code ? status : "Connection closed by server");
}

void NativeWebSocketClient::HandleConnectionClose(const std::string& reason) {
    {
        // The first report of a close wins and later ones return, so OnClose is raised once per
        // connection. The lock ends with this block because the mutex isn't recursive: a handler
        // calling State() under it would deadlock.
        std::lock_guard lock(_stateLock);
        if (_state == WebSocketState::Closed) return;
        _state = WebSocketState::Closed;
    }
    Log("Handling connection close: " + reason);
    try {
        OnClose.Invoke(reason);
    } catch (const std::exception& e) {
        LogError(std::string("Error in OnClose handler: ") + e.what());
    }
    if (_webSocket && !IsClosed(_webSocket->State())) {
        try {
            _webSocket->Close(1000, "Client closed connection");
        } catch (const std::exception& e) {
            Log(std::string("Non-critical error closing WebSocket: ") + e.what());
        }
    }
}

engine::Task<void> NativeWebSocketClient::SendTextAsync(std::string data) {
    // Checks the platform socket itself, which is null after Dispose. This failure is thrown
    // without raising OnError.
    if (!_webSocket || _webSocket->State() != engine::WebSocketState::Open) {
        throw std::logic_error(std::string("WebSocket is not open. State: ") +
                               (_webSocket ? engine::ToString(_webSocket->State()) : "null"));
    }
    std::string failure;
    try {
        co_await _webSocket->SendTextAsync(std::move(data));
        co_return;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    LogError("Send error: " + failure);
    // A failed send is reported twice, by OnError and by the exception, so callers that watch both
    // should act on one. It leaves _state alone; a lost connection is recorded when the close
    // callback arrives.
    OnError.Invoke("Send Error: " + failure);
    throw engine::WebSocketException(failure);
}

engine::Task<void> NativeWebSocketClient::CloseAsync() {
    if (!_webSocket || IsClosed(_webSocket->State())) {
        SetState(WebSocketState::Closed);
        co_return;
    }
    // A second call during a close returns at once, without waiting for the first to finish.
    if (!SetStateUnless(WebSocketState::Closing, WebSocketState::Closed, WebSocketState::Closing))
        co_return;
    Log("Closing WebSocket...");
    // The closing handshake's own close event is not the server's doing.
    ++connection_;
    std::string failure;
    try {
        // Just an open socket can do the closing handshake. One in another state is aborted by
        // DisposeSocket below.
        if (_webSocket->State() == engine::WebSocketState::Open)
            co_await _webSocket->CloseAsync(1000, "Client closed connection");
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // A failed handshake is reported while the state is still Closing, and the steps below then
    // run as they do after a good one.
    if (!failure.empty()) {
        LogError("Close error: " + failure);
        OnError.Invoke("Close Error: " + failure);
    }
    SetState(WebSocketState::Closed);
    DisposeSocket();
    Log("CloseAsync finished");
}

void NativeWebSocketClient::Dispose() {
    Log("Dispose called");
    // Comes before the abort, so that a close callback the abort sets off is ignored and no event
    // is raised.
    ++connection_;
    try {
        DisposeSocket();
    } catch (const std::exception& e) {
        LogError(std::string("Error in Dispose: ") + e.what());
    }
}

void NativeWebSocketClient::DisposeSocket() {
    if (!_webSocket) return;
    // An exception from Abort is logged and swallowed so that the pointer is still cleared below.
    try {
        _webSocket->Abort();
    } catch (const std::exception& e) {
        Log(std::string("Non-critical error disposing old WebSocket: ") + e.what());
    }
    _webSocket.reset();
}
