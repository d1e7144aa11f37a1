/*
 * Defines what the inbox sends and receives. Answers are read through their Fields lists; requests
 * derive from SocialBaseData and are written through its virtual ToJson instead.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "social/core/SocialBaseData.h"
#include "social/core/TeamResponses.h"
#include "social/core/WireRecord.h"

namespace TarvelonSocial::Model {

struct InboxItem {
    std::int32_t id = 0;
    std::string owner_social_id;
    std::string sender_social_id;
    // Not optional: an item without a sender profile gets one with empty texts and zeros.
    PlayerInfo sender_player_info;
    std::string metadata;    // opaque to the client
    std::string created_at;  // as the backend sends it

    static constexpr const char* RecordName = "inbox item";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("id", r.id);
        f("owner_social_id", r.owner_social_id);
        f("sender_social_id", r.sender_social_id);
        f("sender_player_info", r.sender_player_info);
        f("metadata", r.metadata);
        f("created_at", r.created_at);
    }
};

struct InboxResponse {
    // None when the answer has no "items".
    std::optional<std::vector<InboxItem>> items;

    static constexpr const char* RecordName = "inbox";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("items", r.items);
    }
};

// Adds no fields, so the base data is the whole body.
struct GetInboxRequest : SocialBaseData {};

struct MarkAsReadRequest : SocialBaseData {
    std::int32_t id = 0;  // the item
    // An override has to call the base version as well, or the shared fields would be missing from
    // the body.
    void ToJson(nlohmann::json& json) const override;
};

}  // namespace TarvelonSocial::Model
