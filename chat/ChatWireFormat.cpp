/*
 * Builds the JSON text of outgoing chat messages. Each to_json overload turns one payload struct
 * into an object, which WriteEnvelope wraps with an id, type and channel; NewMessageId supplies
 * lower-case ids.
 */
#include "chat/ChatWireFormat.h"

#include <algorithm>

#include "platform/crypto/Crypto.h"

namespace TarvelonSocial::Chat {

using nlohmann::ordered_json;

// Changes only ASCII A to Z, whatever the locale: 'C' is 67 - 65 + 97 = 99, 'c'. Bytes of
// multi-byte UTF-8 characters pass through untouched.
std::string ToLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lower;
}

std::string NewMessageId() {
    return ToLower(engine::Crypto::NewGuid());
}

// ordered_json keeps insertion order, so the keys are written as assigned here. dump throws if a
// string is not valid UTF-8.
std::string WriteEnvelope(const std::string& id, const std::string& type,
                          const std::string& channel, const ordered_json& payload) {
    ordered_json envelope = ordered_json::object();
    envelope["id"] = id;
    envelope["type"] = type;
    envelope["channel"] = channel;
    envelope["payload"] = payload;
    return envelope.dump();
}

// Assigning an object makes the empty payload {} rather than null.
void to_json(ordered_json& json, const ConnectPayload&) {
    json = ordered_json::object();
}

void to_json(ordered_json& json, const NewMessagePayload& payload) {
    json = ordered_json::object();
    json["body"] = payload.body;
}

void to_json(ordered_json& json, const RequestHelpPayload& payload) {
    json = ordered_json::object();
    json["requested"] = payload.requested;
}

void to_json(ordered_json& json, const GrantRewardPayload& payload) {
    json = ordered_json::object();
    json["max_receiver"] = payload.max_receiver;
    json["reward_id"] = payload.reward_id;
}

void to_json(ordered_json& json, const SendHelpPayload& payload) {
    json = ordered_json::object();
    json["target_message_id"] = payload.target_message_id;
}

void to_json(ordered_json& json, const ClaimRewardPayload& payload) {
    json = ordered_json::object();
    json["target_message_id"] = payload.target_message_id;
}

void to_json(ordered_json& json, const HistoryRequestedPayload& payload) {
    json = ordered_json::object();
    // Without a starting message the key is left out, not sent as null: limit 20 and request "r1"
    // give {"limit":20,"request_id":"r1"}.
    if (payload.from_message_id) json["from_message_id"] = *payload.from_message_id;
    json["limit"] = payload.limit;
    json["request_id"] = payload.request_id;
}

}  // namespace TarvelonSocial::Chat
