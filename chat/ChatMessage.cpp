/*
 * Turns server chat records and pending join requests into typed message objects, and supplies two
 * orderings for them. Convert lets ByKind choose the class and fill what is particular to it, then
 * adds the id, channel, times and sender that the kinds share. MakeJoinRequest bypasses that path
 * and builds its message straight from a team member. Nothing is remembered between calls: whether
 * the player has helped or claimed comes from the id sets passed in.
 */
#include "chat/ChatMessage.h"

#include <exception>

#include "platform/Clock.h"
#include "sdk/TarvelonLog.h"

namespace Wire = TarvelonSocial::Chat;

namespace {

// Works for any wire struct D that has these six fields. M's constructor sets Type, and returning
// the concrete class lets a caller fill further fields before it is handed on as a ChatMessage.
template <class M, class D>
std::shared_ptr<M> MemberAction(const D& data) {
    auto message = std::make_shared<M>();
    message->SocialId = data.SocialId;
    message->PlayerName = data.PlayerName;
    message->ProfilePicture = data.ProfilePicture;
    message->TargetSocialId = data.TargetSocialId;
    message->TargetPlayerName = data.TargetPlayerName;
    message->TargetProfilePicture = data.TargetProfilePicture;
    return message;
}

// The kind and its matching optional member must both be present: a "text" record that carries
// only a Reward gives null. The result is incomplete until Convert adds the shared fields.
std::shared_ptr<ChatMessage> ByKind(const Wire::MessageContentPayload& p,
                                    const std::set<std::string>& helpedIds,
                                    const std::set<std::string>& claimedIds) {
    if (!p.SpecificPayload) return nullptr;
    const Wire::MessagePayload& content = *p.SpecificPayload;
    if (p.IsKind("text")) {
        if (!content.TextMessage) return nullptr;
        auto message = std::make_shared<TextMessage>();
        message->Text = *content.TextMessage;
        return message;
    }
    if (p.IsKind("help_request")) {
        if (!content.HelpRequest) return nullptr;
        auto message = std::make_shared<HelpMessage>(content.HelpRequest->Requested);
        message->Received = content.HelpRequest->Received;
        message->Senders = content.HelpRequest->Senders;
        // The set holds message ids, not social ids. Senders is not consulted, so a player listed
        // there still reads as not having helped unless this message's id is in the set.
        if (helpedIds.contains(p.Id)) message->Help();
        return message;
    }
    if (p.IsKind("reward")) {
        if (!content.Reward) return nullptr;
        auto message = std::make_shared<RewardMessage>();
        message->RewardId = content.Reward->RewardId;
        message->MaxReceiver = content.Reward->MaxReceiver;
        message->Receivers = content.Reward->Receivers;
        // Decided by message id as above, independently of Receivers.
        if (claimedIds.contains(p.Id)) message->Claim();
        return message;
    }
    if (p.IsKind("join_request")) {
        if (!content.JoinRequest) return nullptr;
        auto message = std::make_shared<JoinRequestMessage>();
        message->RequestingSocialId = content.JoinRequest->SocialId;
        message->RequestingPlayerName = content.JoinRequest->PlayerName;
        message->RequestingProfilePicture = content.JoinRequest->ProfilePicture;
        return message;
    }
    if (p.IsKind("join_accept"))
        return content.JoinAccept ? MemberAction<JoinAcceptMessage>(*content.JoinAccept) : nullptr;
    if (p.IsKind("join_reject"))
        return content.JoinReject ? MemberAction<JoinRejectMessage>(*content.JoinReject) : nullptr;
    if (p.IsKind("kick")) return content.Kick ? MemberAction<KickMessage>(*content.Kick) : nullptr;
    if (p.IsKind("member_left")) {
        if (!content.MemberLeft) return nullptr;
        auto message = std::make_shared<MemberLeftMessage>();
        message->SocialId = content.MemberLeft->SocialId;
        message->PlayerName = content.MemberLeft->PlayerName;
        message->ProfilePicture = content.MemberLeft->ProfilePicture;
        message->TeamId = content.MemberLeft->TeamId;
        return message;
    }
    if (p.IsKind("member_role_updated")) {
        if (!content.MemberRoleUpdated) return nullptr;
        auto message = MemberAction<MemberRoleUpdatedMessage>(*content.MemberRoleUpdated);
        message->TeamId = content.MemberRoleUpdated->TeamId;
        message->OldRole = content.MemberRoleUpdated->OldRole;
        message->NewRole = content.MemberRoleUpdated->NewRole;
        return message;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<ChatMessage> ChatMessageModel::Convert(
    const std::optional<Wire::MessageContentPayload>& record, const std::string& channel,
    const std::set<std::string>& helpedIds, const std::set<std::string>& claimedIds) {
    if (!record) return nullptr;
    // An exception while one record is converted ends here as a log entry and null, so a caller
    // working through several records can carry on with the next.
    try {
        std::shared_ptr<ChatMessage> message = ByKind(*record, helpedIds, claimedIds);
        if (!message) return nullptr;
        message->ID = record->Id;
        message->Channel = channel;
        message->CreatedAt = record->CreatedAt;
        message->UpdatedAt = record->UpdatedAt;
        message->Sender.id = record->SenderId;
        message->Sender.profilePicture = record->SenderProfilePicture;
        // For the two admin senders the id itself is the display name and SenderName is ignored.
        // Other senders show SenderName, or "Unknown" when it is empty.
        if (record->SenderId == Wire::MessageContentPayload::DashboardAdmin ||
            record->SenderId == Wire::MessageContentPayload::SystemAdmin) {
            message->Sender.name = record->SenderId;
        } else {
            message->Sender.name = record->SenderName.empty() ? "Unknown" : record->SenderName;
        }
        return message;
    } catch (const std::exception& e) {
        TarvelonLog::LogError(channel,
                              std::string("Error converting payload to chat message: ") + e.what());
        return nullptr;
    }
}

std::shared_ptr<JoinRequestMessage> ChatMessageModel::MakeJoinRequest(const TeamMember& request,
                                                                      JoinRequestOrigin origin) {
    // The clock is read once so that the id and both times agree. Member "42" at tick 1000 gets
    // "join_request_42_1000"; a call at a later tick gives the same member a new id, so ids can't
    // reveal a repeated request.
    const std::int64_t ticks = engine::Clock::UtcNow().Ticks();
    auto message = std::make_shared<JoinRequestMessage>();
    message->ID = "join_request_" + request.id + "_" + std::to_string(ticks);
    message->RequestingSocialId = request.id;
    message->RequestingPlayerName = request.name;
    message->RequestingProfilePicture = request.profilePicture;
    message->CreatedAt = ticks;
    message->UpdatedAt = ticks;
    message->Sender.id = request.id;
    message->Sender.name = request.name;
    // Only the sender's picture depends on the origin; RequestingProfilePicture is set for both.
    if (origin == JoinRequestOrigin::Refresh)
        message->Sender.profilePicture = request.profilePicture;
    return message;
}

bool ChatMessageModel::JoinRequestsLast(const ChatMessage& a, const ChatMessage& b) {
    const bool aRequest = a.Type == ChatMessageType::JOIN_REQUEST;
    const bool bRequest = b.Type == ChatMessageType::JOIN_REQUEST;
    // When just one is a join request, a goes first exactly if b is the request: text "z" precedes
    // join request "a". Equal ids in the same group give false both ways, as a sort's comparator
    // requires.
    if (aRequest != bRequest) return bRequest;
    return a.ID < b.ID;
}

// Ids compare as strings, so "10" comes before "9".
bool ChatMessageModel::ById(const ChatMessage& a, const ChatMessage& b) {
    return a.ID < b.ID;
}
