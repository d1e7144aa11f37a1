/*
 * Plays the server side of the chat protocol over a loopback WebSocket server. Each client text is
 * passed to Answer, which returns the texts to send back, in order, according to the current reply
 * setting. Tests change that setting, the ack channel and the histories while the server runs, so
 * mutex_ guards them together with the message counter.
 */
#include "support/FakeChatServer.h"

namespace test {

FakeChatServer::FakeChatServer() : FakeChatServer(LoopbackWebSocketServer::Options{}) {}

FakeChatServer::FakeChatServer(LoopbackWebSocketServer::Options options) : server(options) {
    // The handler keeps a bare this pointer, so the object must stay in place until the server has
    // stopped.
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
    // The arguments turn exceptions off and let comments through, so bad text gives a discarded
    // value instead of throwing.
    for (const auto& m : server.Messages())
        envelopes.push_back(nlohmann::json::parse(m.data, nullptr, false, true));
    // Null keeps the entry's place, so the result lines up one to one with server.Messages().
    for (auto& e : envelopes)
        if (e.is_discarded()) e = nullptr;
    return envelopes;
}

std::string FakeChatServer::Envelope(const std::string& type, const std::string& channel,
                                     const nlohmann::json& payload, const std::string& id) {
    return nlohmann::json{{"id", id}, {"type", type}, {"channel", channel}, {"payload", payload}}
        .dump();
}

void FakeChatServer::SetHistory(const std::string& channel, std::vector<nlohmann::json> records) {
    std::lock_guard lock(mutex_);
    // Replaces the channel's whole history, including messages that clients have added to it.
    history_[channel] = std::move(records);
}

void FakeChatServer::SendCreated(const std::string& channel, const nlohmann::json& record) {
    // The event id comes from the record's: "m-100" is sent as "created-m-100". A record that is
    // not an object makes value() throw.
    server.SendText(Envelope("message_created", channel, record,
                             "created-" + record.value("id", std::string())));
}

nlohmann::json FakeChatServer::Record(const std::string& id, const std::string& sender,
                                      const std::string& kind, const std::string& member,
                                      const nlohmann::json& value) {
    return {{"id", id},
            {"sender", sender},
            {"sender_name", "Name of " + sender},
            {"payload_type", kind},
            {"payload", {{member, value}}}};
}

std::vector<std::string> FakeChatServer::Answer(const LoopbackWebSocketServer::Message& message) {
    Reply reply;
    std::optional<std::string> ackChannel;
    {
        // Copies the settings and lets go of the lock, because the branches below lock the same
        // non-recursive mutex again and would deadlock.
        std::lock_guard lock(mutex_);
        reply = reply_;
        ackChannel = ackChannel_;
    }
    const nlohmann::json in = nlohmann::json::parse(message.data, nullptr, false);
    // Text that is not a JSON object gets no answer under any reply setting, since there is no id
    // to refer to.
    if (!in.is_object()) return {};
    const std::string id = in.value("id", "");
    const std::string channel = in.value("channel", "");
    const std::string type = in.value("type", "");
    switch (reply) {
        case Reply::Ack: {
            if (type == "history_requested") {
                std::lock_guard lock(mutex_);
                nlohmann::json messages = nlohmann::json::array();
                // operator[] adds an empty history for a channel not seen before, so the client
                // gets an empty list rather than an error.
                for (const auto& record : history_[channel]) messages.push_back(record);
                return {Envelope("acked", channel,
                                 {{"payload_type", "history_delivered"},
                                  {"payload", {{"messages", messages}, {"has_more", false}}},
                                  {"source_event_id", id}},
                                 "history-" + id)};
            }
            // The ack comes first in the list, ahead of any message_created. Only this envelope
            // uses the ack channel override; history and created messages stay on the client's
            // channel.
            std::vector<std::string> out{Envelope("acked", ackChannel.value_or(channel),
                             {{"payload_type", type}, {"payload", nlohmann::json::object()},
                              {"source_event_id", id}},
                             "ack-" + id)};
            if (type == "new_message" && in.contains("payload") && in["payload"].is_object()) {
                std::lock_guard lock(mutex_);
                // The counter runs across all channels, giving "m-100", "m-101" and so on, so ids
                // don't repeat between them. A missing body becomes an empty text.
                const nlohmann::json record =
                    Record("m-" + std::to_string(100 + nextMessage_++), "chat-user", "text",
                           "text_message", in["payload"].value("body", std::string()));
                history_[channel].push_back(record);
                out.push_back(Envelope("message_created", channel, record, "created-" + id));
            }
            return out;
        }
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
