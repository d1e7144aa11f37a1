#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/LoopbackWebSocketServer.h"

namespace test {

// A chat server on 127.0.0.1: acknowledges every client envelope with an
// "acked" on its channel carrying the client's id as "source_event_id"; a
// "new_message" also comes back as "message_created" on its channel (and
// joins the channel's history), a "history_requested" is answered with the
// channel's history as "history_delivered". Or,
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

    // Preloads the history of `channel` (message records, oldest first).
    void SetHistory(const std::string& channel, std::vector<nlohmann::json> records);
    // Pushes a "message_created" with `record` on `channel` to the newest connection.
    void SendCreated(const std::string& channel, const nlohmann::json& record);
    // A message record of `kind` whose payload holds `member` = `value`.
    static nlohmann::json Record(const std::string& id, const std::string& sender,
                                 const std::string& kind, const std::string& member,
                                 const nlohmann::json& value);

    // An incoming envelope's text.
    static std::string Envelope(const std::string& type, const std::string& channel,
                                const nlohmann::json& payload, const std::string& id = "srv-1");

    LoopbackWebSocketServer server;

private:
    std::vector<std::string> Answer(const LoopbackWebSocketServer::Message& message);

    mutable std::mutex mutex_;
    Reply reply_ = Reply::Ack;
    std::optional<std::string> ackChannel_;
    // Per channel: what "history_requested" delivers; "new_message" adds to it.
    std::map<std::string, std::vector<nlohmann::json>> history_;
    int nextMessage_ = 0;
};

}  // namespace test
