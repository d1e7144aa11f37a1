#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/Task.h"
#include "platform/async/TaskCompletionSource.h"

namespace engine {

// The socket's own state. CloseSent: our close frame is out, the peer's not
// yet in. Aborted: dropped locally (Abort, destruction) with no handshake.
enum class WebSocketState { None, Connecting, Open, CloseSent, CloseReceived, Closed, Aborted };
const char* ToString(WebSocketState state);

// The conventional name of a close status ("NormalClosure", "MessageTooBig"
// ...), or its number as text when it has none.
std::string WebSocketCloseStatusName(int code);

struct WebSocketMessage {
    bool binary = false;
    std::string data;  // the whole message, however many frames it came in
};

// How an open connection ended.
struct WebSocketCloseInfo {
    // The status in the peer's close frame; none when the frame carried no
    // status or no close frame came at all.
    std::optional<int> code;
    std::string reason;
    // A close frame arrived (the closing handshake took place).
    bool clean = false;
    // Why it ended without one (dropped, reset, message over the size cap);
    // empty when clean. Never contains the URL's query.
    std::string error;
};

// Thrown by the Task forms: connect failures, sends on a socket that is not
// open or that failed.
class WebSocketException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A client websocket (ws and wss) whose I/O runs on its own thread. Events
// are handed to the main thread through MainThread and raised there in the
// order they happened: for one connection, onOpen or onError first, then
// messages, then exactly one onClose once an open connection ends. A failed
// connect raises onError only. Methods are for the main thread, except
// State() and the close status, which any thread may read.
class WebSocket {
public:
    struct Options {
        // TCP connect, TLS and upgrade together; a silent server times out.
        double handshakeTimeoutSeconds = 15.0;
        // How long Close waits for the peer's close frame before dropping.
        double closeTimeoutSeconds = 5.0;
        // A larger incoming message closes the connection (status 1009) and
        // ends it with an error naming the cap.
        std::size_t maxMessageBytes = 1024 * 1024;
        // Certificates (PEM) to trust instead of the system's store (tests).
        std::string trustedCertificatesPem;
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    WebSocket();
    explicit WebSocket(Options options);
    // Drops any connection without a close handshake; no event follows.
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    std::function<void()> onOpen;
    std::function<void(const WebSocketMessage&)> onMessage;
    std::function<void(const std::string&)> onError;
    std::function<void(const WebSocketCloseInfo&)> onClose;

    WebSocketState State() const;
    // Of the last connection that ended with a close frame from the peer.
    std::optional<int> CloseStatus() const;
    std::string CloseStatusDescription() const;

    // Starts connecting with the given request headers; false (nothing
    // happens) unless the state is None, Closed or Aborted.
    bool Connect(const std::string& url, const Headers& headers = {});
    // Completes once open; throws WebSocketException with onError's text when
    // the connection fails or when a connect is already under way or open.
    Task<void> ConnectAsync(const std::string& url, const Headers& headers = {});

    // Queues a whole message; false unless Open. A write that fails raises onError.
    bool SendText(std::string text);
    bool SendBinary(std::string bytes);
    // Completes once written; WebSocketException "WebSocket is not open.
    // State: <state>" when not open, or the write's error.
    Task<void> SendTextAsync(std::string text);

    // Starts the closing handshake; onClose follows once the peer answers (or
    // the close time-out drops the connection). While connecting it abandons
    // the attempt, which then ends with onError.
    void Close(int code = 1000, std::string reason = {});
    // Completes after the onClose (or onError) that ends the connection; at
    // once when there is nothing to close.
    Task<void> CloseAsync(int code = 1000, std::string reason = {});
    // Drops the connection at once without a handshake; state Aborted, and no
    // further events of that connection are raised.
    void Abort();

private:
    struct Event;
    struct Shared;
    struct Io;
    class SessionBase;
    template <class Layer>
    class Session;

    void Dispatch(Event& event);
    bool Queue(bool binary, std::string data, std::uint64_t sendId);

    Options options_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Io> io_;

    // Main thread only.
    std::uint64_t connection_ = 0;
    std::uint64_t nextSend_ = 1;
    std::optional<TaskCompletionSource<void>> connectWaiter_;
    std::map<std::uint64_t, TaskCompletionSource<void>> sendWaiters_;
    std::vector<TaskCompletionSource<void>> closeWaiters_;
};

}  // namespace engine
