/*
 * Gives the chat protocol its vocabulary: message type and channel names, outgoing payloads with
 * their JSON writers, and the records that incoming JSON is read into. An outgoing payload passes
 * through its to_json into ordered JSON, which WriteEnvelope then wraps with id, type and channel.
 * Incoming text is read in stages: first the wrapper, whose payload stays raw JSON, then the
 * record its type calls for. Each incoming record pairs wire names with members in a static Fields
 * template, and a visitor passed in as f does the work for each pair.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "social/core/WireRecord.h"

// The chat's messages on the wire. Outgoing envelopes and payloads are
// written compactly, members in a fixed order, absent members left out.
// Incoming records are read leniently: an undeclared member is ignored, a
// missing one keeps its default (strings empty, numbers 0, lists empty,
// records none); a member of the wrong type rejects the message.
namespace TarvelonSocial::Chat {

using TarvelonSocial::Model::from_json;
using TarvelonSocial::Model::to_json;

// Outgoing message types.
namespace MessageTypes {
inline constexpr const char* Connect = "connect";
inline constexpr const char* NewMessage = "new_message";
inline constexpr const char* RequestHelp = "request_help";
inline constexpr const char* GrantReward = "grant_reward";
inline constexpr const char* SendHelp = "send_help";
inline constexpr const char* ClaimReward = "claim_reward";
inline constexpr const char* HistoryRequested = "history_requested";
// Incoming ones, compared in lower case.
inline constexpr const char* MessageCreated = "message_created";
inline constexpr const char* MessageUpdated = "message_updated";
inline constexpr const char* MessageDeleted = "message_deleted";
inline constexpr const char* Acked = "acked";
inline constexpr const char* Denied = "denied";
// An "acked" payload type.
inline constexpr const char* HistoryDelivered = "history_delivered";
}  // namespace MessageTypes

// Channel names.
inline std::string PlayerChannel(std::string_view socialId) {
    // The id is neither checked nor changed: "42" gives "player_42", and an empty id gives the
    // bare "player_". PersonalNotificationManager uses this result both to join and to filter
    // incoming messages by exact comparison, so the prefix has to match what the server uses.
    return "player_" + std::string(socialId);
}
// The separate prefix keeps a team and a player with the same id apart: "42" gives "team_42" here
// and "player_42" above.
inline std::string TeamChannel(std::string_view teamId) {
    return "team_" + std::string(teamId);
}

// ASCII letters in lower case; other bytes as they are.
std::string ToLower(std::string_view text);

// A new client message id: 32 lower-case hex digits in groups 8-4-4-4-12.
std::string NewMessageId();

// {"id", "type", "channel", "payload"} as compact text. Throws
// nlohmann::json::exception when the payload holds text that is not UTF-8.
std::string WriteEnvelope(const std::string& id, const std::string& type,
                          const std::string& channel, const nlohmann::ordered_json& payload);

// ---- Outgoing payloads ----

struct ConnectPayload {};
struct NewMessagePayload {
    std::string body;
};
struct RequestHelpPayload {
    std::int32_t requested = 0;
};
struct GrantRewardPayload {
    std::int32_t max_receiver = 0;
    std::string reward_id;
};
struct SendHelpPayload {
    std::string target_message_id;
};
struct ClaimRewardPayload {
    std::string target_message_id;
};
struct HistoryRequestedPayload {
    // Left out when none; an empty id is written.
    std::optional<std::string> from_message_id;
    std::int32_t limit = 0;
    // The initializer runs for each payload built without an explicit request_id, so separate
    // requests get separate ids. A copied payload keeps the id of its source; assign a new one if
    // the copy is to be a request of its own.
    std::string request_id = NewMessageId();
};

// nlohmann finds these overloads by the payload's type when a payload is converted to JSON. They
// take ordered_json because plain nlohmann::json sorts its keys, which would lose the fixed member
// order.
void to_json(nlohmann::ordered_json& json, const ConnectPayload& payload);
void to_json(nlohmann::ordered_json& json, const NewMessagePayload& payload);
void to_json(nlohmann::ordered_json& json, const RequestHelpPayload& payload);
void to_json(nlohmann::ordered_json& json, const GrantRewardPayload& payload);
void to_json(nlohmann::ordered_json& json, const SendHelpPayload& payload);
void to_json(nlohmann::ordered_json& json, const ClaimRewardPayload& payload);
void to_json(nlohmann::ordered_json& json, const HistoryRequestedPayload& payload);

// ---- Incoming records ----

struct IncomingMessageWrapper {
    std::string Id;
    std::string Type;
    std::string Channel;
    nlohmann::json Payload;  // null when missing; read by type

    static constexpr const char* RecordName = "chat message";
    // R is deduced, so the same list serves a const record, a mutable one, or one of a derived
    // type. F decides what a name and member pair means, and comes by non-const reference so that
    // it can keep state from one call to the next. It must accept the type of each member listed,
    // and here also offer Raw.
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("id", r.Id);
        f("type", r.Type);
        f("channel", r.Channel);
        // Raw hands the value over unconverted, because the payload's shape depends on "type" and
        // the members of a JSON object may arrive in either order.
        f.Raw("payload", r.Payload);
    }
};

// A second envelope inside the first: the payload of an "acked" message again names a type and
// carries a payload. With payload_type "history_delivered", the inner Payload is what
// HistoryDeliveredPayload describes.
struct AckPayloadWrapper {
    std::string PayloadType;
    nlohmann::json Payload;
    std::string SourceEventId;  // the client message id acknowledged

    bool IsHistoryDelivered() const {
        // Lower-casing is applied to the received text alone, so the constant itself must stay in
        // lower case. "History_Delivered" matches; a missing type is empty and does not.
        return ToLower(PayloadType) == MessageTypes::HistoryDelivered;
    }

    static constexpr const char* RecordName = "ack";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("payload_type", r.PayloadType);
        f.Raw("payload", r.Payload);
        f("source_event_id", r.SourceEventId);
    }
};

// Received and Senders are read independently. Nothing here ties the count to the length of the
// list, so don't index one by the other.
struct HelpRequestData {
    std::int32_t Requested = 0;
    std::int32_t Received = 0;
    std::vector<std::string> Senders;

    static constexpr const char* RecordName = "help request";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("requested", r.Requested);
        f("received", r.Received);
        f("senders", r.Senders);
    }
};

struct RewardData {
    std::string RewardId;
    // Reads as 0 both when the server sends 0 and when the member is missing; the two can't be
    // told apart afterwards. It isn't checked against the length of Receivers either.
    std::int32_t MaxReceiver = 0;
    std::vector<std::string> Receivers;

    static constexpr const char* RecordName = "reward";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("reward_id", r.RewardId);
        f("max_receiver", r.MaxReceiver);
        f("receivers", r.Receivers);
    }
};

struct JoinRequestData {
    std::string SocialId;
    std::string PlayerName;
    std::string ProfilePicture;

    static constexpr const char* RecordName = "join request";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("social_id", r.SocialId);
        f("player_name", r.PlayerName);
        f("profile_picture", r.ProfilePicture);
    }
};

// Who acted on whom: accepted, rejected or removed a member.
struct MemberActionData {
    std::string SocialId;  // empty: the join was accepted automatically
    std::string PlayerName;
    std::string ProfilePicture;
    std::string TargetSocialId;
    std::string TargetPlayerName;
    std::string TargetProfilePicture;

    static constexpr const char* RecordName = "member action";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("social_id", r.SocialId);
        f("player_name", r.PlayerName);
        f("profile_picture", r.ProfilePicture);
        f("target_social_id", r.TargetSocialId);
        f("target_player_name", r.TargetPlayerName);
        f("target_profile_picture", r.TargetProfilePicture);
    }
};
// These three add nothing to MemberActionData and inherit its Fields and RecordName, so they read
// the same JSON and share one label. Being distinct types, they can still be told apart by
// overloads and templates.
struct JoinAcceptData : MemberActionData {};
struct JoinRejectData : MemberActionData {};
struct KickData : MemberActionData {};

struct MemberLeftData {
    std::string SocialId;
    std::string PlayerName;
    std::string ProfilePicture;
    std::string TeamId;

    static constexpr const char* RecordName = "member left";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("social_id", r.SocialId);
        f("player_name", r.PlayerName);
        f("profile_picture", r.ProfilePicture);
        f("team_id", r.TeamId);
    }
};

struct MemberRoleUpdatedData : MemberActionData {
    std::string TeamId;
    // Roles stay plain integers, so a number this client doesn't know is still read. Check the
    // range before casting to the enum, and note that a missing role looks like role 0.
    std::int32_t OldRole = 0;  // a TeamMemberRole
    std::int32_t NewRole = 0;

    // This name and Fields below hide the inherited ones, so the record is read with its own label
    // and its longer list of members.
    static constexpr const char* RecordName = "member role update";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        // Visits the six inherited members first. Without this call they would keep their empty
        // defaults, with no error to show it.
        MemberActionData::Fields(r, f);
        f("team_id", r.TeamId);
        f("old_role", r.OldRole);
        f("new_role", r.NewRole);
    }
};

// One member per content kind; "payload_type" names the one that is set.
struct MessagePayload {
    // Optional, unlike the strings in the other records, so that a missing text (nullopt) differs
    // from an empty one (""). Test it before use: nothing in this struct enforces that the member
    // named by "payload_type" is present.
    std::optional<std::string> TextMessage;
    std::optional<HelpRequestData> HelpRequest;
    std::optional<RewardData> Reward;
    std::optional<JoinRequestData> JoinRequest;
    std::optional<JoinAcceptData> JoinAccept;
    std::optional<JoinRejectData> JoinReject;
    std::optional<KickData> Kick;
    std::optional<MemberLeftData> MemberLeft;
    std::optional<MemberRoleUpdatedData> MemberRoleUpdated;

    static constexpr const char* RecordName = "message payload";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        // A new content kind needs both an optional member above and a line here. With the member
        // alone, its JSON would be ignored as undeclared.
        f("text_message", r.TextMessage);
        f("help_request", r.HelpRequest);
        f("reward", r.Reward);
        f("join_request", r.JoinRequest);
        f("join_accept", r.JoinAccept);
        f("join_reject", r.JoinReject);
        f("kick", r.Kick);
        f("member_left", r.MemberLeft);
        f("member_role_updated", r.MemberRoleUpdated);
    }
};

// One chat message as the server keeps it.
struct MessageContentPayload {
    // Administrative senders.
    static constexpr const char* DashboardAdmin = "dashboard-admin";
    static constexpr const char* SystemAdmin = "system-admin";

    std::string Id;
    std::string SenderId;
    std::string SenderName;
    std::string SenderProfilePicture;
    std::int32_t SenderStatus = 0;
    std::int32_t SenderBadge = 0;
    std::int32_t SenderLevel = 0;
    std::string PayloadType;  // "text", "help_request", ...; compare with IsKind
    // Two levels can be empty: this record, and the member inside it for the kind. IsKind("text")
    // looks at PayloadType alone, so even when it is true, check SpecificPayload and then
    // TextMessage before reading the text.
    std::optional<MessagePayload> SpecificPayload;
    std::int64_t CreatedAt = 0;
    std::int64_t UpdatedAt = 0;
    std::int64_t Version = 0;
    // Optional so that "not deleted" stays distinct from a time of 0. The other times have no such
    // distinction: a missing created_at reads as 0.
    std::optional<std::int64_t> DeletedAt;

    // `kind` in lower case ("text").
    bool IsKind(std::string_view kind) const { return ToLower(PayloadType) == kind; }

    static constexpr const char* RecordName = "chat message content";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("id", r.Id);
        // The wire name is "sender", without the "_id" that the member name suggests.
        f("sender", r.SenderId);
        f("sender_name", r.SenderName);
        f("sender_profile_picture", r.SenderProfilePicture);
        f("sender_status", r.SenderStatus);
        f("sender_badge", r.SenderBadge);
        f("sender_level", r.SenderLevel);
        f("payload_type", r.PayloadType);
        // Read straight into a typed record, unlike the raw payload of the wrappers. That works
        // because MessagePayload has a separate wire name for each kind, so its shape doesn't
        // depend on payload_type.
        f("payload", r.SpecificPayload);
        f("created_at", r.CreatedAt);
        f("updated_at", r.UpdatedAt);
        f("version", r.Version);
        f("deleted_at", r.DeletedAt);
    }
};

struct HistoryDeliveredPayload {
    std::vector<MessageContentPayload> Messages;
    // A reply without "has_more" reads as false, so it counts as the last page.
    bool HasMore = false;

    static constexpr const char* RecordName = "history";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("messages", r.Messages);
        f("has_more", r.HasMore);
    }
};

// Carries the id and none of the content, so a receiver has to look up its own copy to know what
// was removed.
struct DeletedMessagePayload {
    std::string Id;

    static constexpr const char* RecordName = "deleted message";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("id", r.Id);
    }
};

struct DeniedPayload {
    std::string Reason;
    // Uses the same wire name as the id in AckPayloadWrapper. It is empty when the server leaves
    // it out, and then the denial can't be matched to a message by id.
    std::string SourceEventId;

    static constexpr const char* RecordName = "denial";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("reason", r.Reason);
        f("source_event_id", r.SourceEventId);
    }
};

}  // namespace TarvelonSocial::Chat
