#include "support/FakeChatServer.h"

namespace test {

FakeChatServer::FakeChatServer() : FakeChatServer(LoopbackWebSocketServer::Options{}) {}

FakeChatServer::FakeChatServer(LoopbackWebSocketServer::Options options) : server(options) {
    server.SetReplyHandler(
        [this](const LoopbackWebSocketServer::Message& message) { return Answer(message); });
}

void FakeChatServer::SetReply(Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = reply;
}

void FakeChatServer::SetAckChannel(std::optional<std::string> channel) {
    std::lock_guard lock(mutex_);
    ackChannel_ = std::move(channel);
}

std::vector<nlohmann::json> FakeChatServer::ClientEnvelopes() const {
    std::vector<nlohmann::json> envelopes;
    for (const auto& m : server.Messages())
        envelopes.push_back(nlohmann::json::parse(m.data, nullptr, false, true));
    for (auto& e : envelopes)
        if (e.is_discarded()) e = nullptr;
    return envelopes;
}

std::string FakeChatServer::Envelope(const std::string& type, const std::string& channel,
                                     const nlohmann::json& payload, const std::string& id) {
    return nlohmann::json{{"id", id}, {"type", type}, {"channel", channel}, {"payload", payload}}
        .dump();
}

std::vector<std::string> FakeChatServer::Answer(const LoopbackWebSocketServer::Message& message) {
    Reply reply;
    std::optional<std::string> ackChannel;
    {
        std::lock_guard lock(mutex_);
        reply = reply_;
        ackChannel = ackChannel_;
    }
    const nlohmann::json in = nlohmann::json::parse(message.data, nullptr, false);
    if (!in.is_object()) return {};
    const std::string id = in.value("id", "");
    const std::string channel = in.value("channel", "");
    const std::string type = in.value("type", "");
    switch (reply) {
        case Reply::Ack:
            return {Envelope("acked", ackChannel.value_or(channel),
                             {{"payload_type", type}, {"payload", nlohmann::json::object()},
                              {"source_event_id", id}},
                             "ack-" + id)};
        case Reply::Deny:
            return {Envelope("denied", channel, {{"reason", "not allowed"}, {"source_event_id", id}},
                             "deny-" + id)};
        case Reply::Garbage:
            return {"this is not json"};
        case Reply::Silent:
            break;
    }
    return {};
}

}  // namespace test
