#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chat/ChatWireFormat.h"
#include "social/teams/TeamMember.h"

// The typed messages of the team chat. No class carries TEAM_UPDATES.
enum class ChatMessageType : std::int32_t {
    TEXT = 0,
    HELP = 1,
    REWARD = 2,
    JOIN_REQUEST = 3,
    JOIN_ACCEPT = 4,
    TEAM_UPDATES = 5,
    JOIN_REJECT = 6,
    KICK = 7,
    MEMBER_LEFT = 8,
    MEMBER_ROLE_UPDATED = 9,
};

class ChatMessage {
public:
    virtual ~ChatMessage() = default;

    // The server's id, or a synthetic one for join requests.
    std::string ID;
    // The team channel; empty on a synthetic join request.
    std::string Channel;
    // Only id, name and profilePicture are filled.
    TeamMember Sender;
    ChatMessageType Type;
    // As received; UTC ticks on synthetic messages.
    std::int64_t CreatedAt = 0;
    std::int64_t UpdatedAt = 0;

protected:
    explicit ChatMessage(ChatMessageType type) : Type(type) {}
    ChatMessage(const ChatMessage&) = default;
    ChatMessage& operator=(const ChatMessage&) = default;
};

class TextMessage : public ChatMessage {
public:
    TextMessage() : ChatMessage(ChatMessageType::TEXT) {}
    std::string Text;
};

class HelpMessage : public ChatMessage {
public:
    explicit HelpMessage(std::int32_t max) : ChatMessage(ChatMessageType::HELP), Max(max) {}
    std::int32_t Max = 0;  // help asked for
    std::int32_t Received = 0;
    std::vector<std::string> Senders;  // social ids

    bool IsHelpedByMe() const { return isHelpedByMe_; }
    void Help() { isHelpedByMe_ = true; }

private:
    bool isHelpedByMe_ = false;
};

class RewardMessage : public ChatMessage {
public:
    RewardMessage() : ChatMessage(ChatMessageType::REWARD) {}
    std::string RewardId;
    std::int32_t MaxReceiver = 0;
    std::vector<std::string> Receivers;  // social ids

    bool IsClaimedByMe() const { return isClaimedByMe_; }
    void Claim() { isClaimedByMe_ = true; }

private:
    bool isClaimedByMe_ = false;
};

class JoinRequestMessage : public ChatMessage {
public:
    JoinRequestMessage() : ChatMessage(ChatMessageType::JOIN_REQUEST) {}
    std::string RequestingSocialId;
    std::string RequestingPlayerName;
    std::string RequestingProfilePicture;
};

// Who acted (the first three) on whom (the target).
class MemberActionMessage : public ChatMessage {
public:
    std::string SocialId;
    std::string PlayerName;
    std::string ProfilePicture;
    std::string TargetSocialId;
    std::string TargetPlayerName;
    std::string TargetProfilePicture;

protected:
    using ChatMessage::ChatMessage;
};

class JoinAcceptMessage : public MemberActionMessage {
public:
    JoinAcceptMessage() : MemberActionMessage(ChatMessageType::JOIN_ACCEPT) {}
    // Accepted without a member acting.
    bool AutoAccepted() const { return SocialId.empty(); }
};

class JoinRejectMessage : public MemberActionMessage {
public:
    JoinRejectMessage() : MemberActionMessage(ChatMessageType::JOIN_REJECT) {}
};

class KickMessage : public MemberActionMessage {
public:
    KickMessage() : MemberActionMessage(ChatMessageType::KICK) {}
};

class MemberLeftMessage : public ChatMessage {
public:
    MemberLeftMessage() : ChatMessage(ChatMessageType::MEMBER_LEFT) {}
    std::string SocialId;
    std::string PlayerName;
    std::string ProfilePicture;
    std::string TeamId;
};

class MemberRoleUpdatedMessage : public MemberActionMessage {
public:
    MemberRoleUpdatedMessage() : MemberActionMessage(ChatMessageType::MEMBER_ROLE_UPDATED) {}
    std::string TeamId;
    std::int32_t OldRole = 0;  // TeamMemberRole values
    std::int32_t NewRole = 0;
};

// Turning server records and pending join requests into messages, and the
// orders of the message list (always by id, never by time).
struct ChatMessageModel {
    // Which list a synthetic join request is made for.
    enum class JoinRequestOrigin {
        Refresh,  // the join-request refresh: the sender keeps the picture
        History,  // the history: the sender has no picture
    };

    // None for no record, an unknown kind or a kind without its member. A
    // failure is logged under `channel`.
    static std::shared_ptr<ChatMessage> Convert(
        const std::optional<TarvelonSocial::Chat::MessageContentPayload>& record,
        const std::string& channel, const std::set<std::string>& helpedIds,
        const std::set<std::string>& claimedIds);

    // "join_request_<social id>_<UTC ticks>", stamped with the same ticks.
    static std::shared_ptr<JoinRequestMessage> MakeJoinRequest(const TeamMember& request,
                                                               JoinRequestOrigin origin);

    // Join requests last, each group by id compared ordinally.
    static bool JoinRequestsLast(const ChatMessage& a, const ChatMessage& b);
    // By id alone, compared ordinally.
    static bool ById(const ChatMessage& a, const ChatMessage& b);
};
