#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "social/core/SocialBaseData.h"
#include "social/core/TeamEnums.h"

// The request bodies of the team, co-op event and team war operations. Each
// is the social envelope (filled on construction) plus its own members; a
// string left unset is written as null.
namespace TarvelonSocial::Model {

// Writes a stat operation as its word.
class StatOpJsonConverter {
public:
    // "set" or "incr"; std::out_of_range naming "value" for any other number.
    static void WriteJson(nlohmann::json& writer, StatOp value);
    // "set" reads as Set; anything else (another word, a number, null) as Incr.
    static StatOp ReadJson(const nlohmann::json& reader);
};

struct PlayerRequest : SocialBaseData {};

struct SuggestTeamsRequest : SocialBaseData {
    std::int64_t Level = 0;
    void ToJson(nlohmann::json& json) const override;
};

struct SearchTeamsRequest : SocialBaseData {
    std::optional<std::string> SearchTerm;
    void ToJson(nlohmann::json& json) const override;
};

struct GetTeamRequest : SocialBaseData {
    std::optional<std::string> TeamId;
    void ToJson(nlohmann::json& json) const override;
};

struct CreateTeamRequest : SocialBaseData {
    std::int32_t Badge = 0;
    std::int32_t Capacity = 0;
    std::optional<std::string> Name;
    std::int32_t RequiredLevel = 0;
    std::int32_t TeamType = 0;  // a Model::TeamType, sent as its number
    std::optional<std::string> Description;
    void ToJson(nlohmann::json& json) const override;
};

struct JoinTeamRequest : SocialBaseData {
    std::optional<std::string> TeamId;
    void ToJson(nlohmann::json& json) const override;
};

struct LeaveTeamRequest : SocialBaseData {};

struct UpdateTeamRequest : SocialBaseData {
    std::int32_t Badge = 0;
    std::int32_t Capacity = 0;
    std::optional<std::string> Description;
    std::optional<std::string> Name;
    std::int32_t RequiredLevel = 0;
    std::int32_t TeamType = 0;
    void ToJson(nlohmann::json& json) const override;
};

// Base of the requests aimed at one other member.
struct TargetMemberRequest : SocialBaseData {
    std::optional<std::string> TargetSocialId;
    void ToJson(nlohmann::json& json) const override;
};
struct PromoteMemberRequest : TargetMemberRequest {};
struct DemoteMemberRequest : TargetMemberRequest {};
struct KickMemberRequest : TargetMemberRequest {};
struct AcceptJoinRequest : TargetMemberRequest {};
struct RejectJoinRequest : TargetMemberRequest {};

struct JoinRequestsRequest : SocialBaseData {};
struct PlayerJoinRequestsRequest : SocialBaseData {};

struct IncrementStatRequest : SocialBaseData {
    std::int32_t IncrementValue = 0;
    std::optional<std::string> StatId;
    void ToJson(nlohmann::json& json) const override;
};

struct UpdateStatRequest : SocialBaseData {
    std::optional<std::string> StatMetaId;
    StatOp Op = StatOp::Incr;
    std::int64_t Val = 0;
    // Throws std::out_of_range when Op is neither Incr nor Set.
    void ToJson(nlohmann::json& json) const override;
};

struct TopStatRequest : SocialBaseData {
    std::optional<std::string> StatMetaId;
    std::int32_t Limit = 0;
    void ToJson(nlohmann::json& json) const override;
};

struct TeamCoopEventRequest : SocialBaseData {
    std::int32_t CoopEventId = 0;
    void ToJson(nlohmann::json& json) const override;
};

struct TeamCoopEventIncrementRequest : SocialBaseData {
    std::int32_t CoopEventId = 0;
    std::int64_t Score = 0;
    void ToJson(nlohmann::json& json) const override;
};

struct TeamCoopEventSetClaimedRequest : SocialBaseData {
    std::int32_t CoopEventId = 0;
    std::int32_t RewardId = 0;
    std::int32_t ScheduleId = 0;
    void ToJson(nlohmann::json& json) const override;
};

struct TeamCoopEventCheckRewardsRequest : SocialBaseData {};

struct TeamWarRequest : SocialBaseData {
    std::optional<std::string> TeamWarId;
    void ToJson(nlohmann::json& json) const override;
};

struct TeamWarRankingRequest : TeamWarRequest {
    // Left out of the body when unset.
    std::optional<std::string> TeamId;
    void ToJson(nlohmann::json& json) const override;
};

struct TeamWarPhaseRankingRequest : TeamWarRankingRequest {
    std::int32_t Phase = 0;
    void ToJson(nlohmann::json& json) const override;
};

struct TeamWarAddScoreRequest : TeamWarRequest {
    std::int64_t Score = 0;
    std::int32_t Phase = 0;
    void ToJson(nlohmann::json& json) const override;
};

}  // namespace TarvelonSocial::Model
