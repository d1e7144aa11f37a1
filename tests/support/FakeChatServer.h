#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/LoopbackWebSocketServer.h"

namespace test {

// A chat server on 127.0.0.1: acknowledges every client envelope with an
// "acked" on its channel carrying the client's id as "source_event_id", or,
// on the test's word, denies, stays silent or answers garbage. Pushes and
// drops go through `server`.
class FakeChatServer {
public:
    enum class Reply { Ack, Deny, Silent, Garbage };

    FakeChatServer();
    explicit FakeChatServer(LoopbackWebSocketServer::Options options);
    // Stops the server first: its thread reads the reply settings.
    ~FakeChatServer() { server.Stop(); }
    FakeChatServer(const FakeChatServer&) = delete;
    FakeChatServer& operator=(const FakeChatServer&) = delete;

    std::string Url(const std::string& pathAndQuery = "/chat_server/api/v1") const {
        return server.Url(pathAndQuery);
    }
    void SetReply(Reply reply);
    // Acks on this channel instead of the client's; none restores that.
    void SetAckChannel(std::optional<std::string> channel);

    // The client envelopes received so far, parsed (null for a text that is not JSON).
    std::vector<nlohmann::json> ClientEnvelopes() const;

    // An incoming envelope's text.
    static std::string Envelope(const std::string& type, const std::string& channel,
                                const nlohmann::json& payload, const std::string& id = "srv-1");

    LoopbackWebSocketServer server;

private:
    std::vector<std::string> Answer(const LoopbackWebSocketServer::Message& message);

    mutable std::mutex mutex_;
    Reply reply_ = Reply::Ack;
    std::optional<std::string> ackChannel_;
};

}  // namespace test
