#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/LoopbackHttpServer.h"

namespace test {

// An in-process websocket server on 127.0.0.1 and a free port, on its own
// thread. It records handshakes, the messages and close frames clients send,
// and on the test's word sends whole or fragmented messages, closes with or
// without a status, or drops the connection. Commands go to the newest
// connection unless given an index (0 = first accepted) and run in order.
class LoopbackWebSocketServer {
public:
    enum class Handshake {
        Accept,
        Reject,  // answer the upgrade with `rejectStatus`
        Silent,  // accept the TCP connection, never answer the upgrade
    };
    struct Options {
        bool tls = false;
        Handshake handshake = Handshake::Accept;
        int rejectStatus = 401;
        bool echo = false;  // send every message back as it came
    };

    struct Message {
        int connection = 0;
        bool binary = false;
        std::string data;
    };
    struct ClientClose {
        int connection = 0;
        std::optional<int> code;  // none when the client's close frame had no status
        std::string reason;
    };

    LoopbackWebSocketServer();
    explicit LoopbackWebSocketServer(Options options);
    ~LoopbackWebSocketServer();
    LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
    LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

    int Port() const;
    // "ws://127.0.0.1:<port>" + pathAndQuery (wss with tls).
    std::string Url(std::string_view pathAndQuery = "/") const;
    const std::string& CertificatePem() const;

    std::vector<RecordedRequest> Handshakes() const;
    std::vector<Message> Messages() const;
    std::vector<ClientClose> ClientCloses() const;
    // Connections that completed the websocket handshake.
    std::size_t ConnectionCount() const;
    // Connections ended for any reason.
    std::size_t ClosedCount() const;
    // Block without polling until the count is reached; false on time-out.
    bool WaitForConnections(std::size_t count, double timeoutSeconds = 5.0) const;
    bool WaitForMessages(std::size_t count, double timeoutSeconds = 5.0) const;
    bool WaitForClientCloses(std::size_t count, double timeoutSeconds = 5.0) const;
    bool WaitForClosed(std::size_t count, double timeoutSeconds = 5.0) const;
    // TCP connections accepted, handshake or not.
    bool WaitForTcpConnections(std::size_t count, double timeoutSeconds = 5.0) const;

    // Answers each client message with the texts it returns, sent back in
    // order on the same connection. Runs on the server's thread, after the
    // message was recorded; an empty handler removes it.
    using ReplyHandler = std::function<std::vector<std::string>(const Message&)>;
    void SetReplyHandler(ReplyHandler handler);

    void SendText(std::string text, int connection = -1);
    void SendBinary(std::string bytes, int connection = -1);
    // One text message in frames of `fragmentSize` bytes.
    void SendFragmented(std::string text, std::size_t fragmentSize, int connection = -1);
    void Close(int code, std::string reason = {}, int connection = -1);
    void CloseWithoutStatus(int connection = -1);
    // Closes the TCP connection with no close frame.
    void Drop(int connection = -1);

    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace test
