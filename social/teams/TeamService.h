#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/ChatMessage.h"
#include "platform/async/Task.h"
#include "social/core/Player.h"
#include "social/core/SocialEvent.h"
#include "social/core/TeamEnums.h"
#include "social/core/TeamResponses.h"
#include "social/core/TopStatResponses.h"
#include "social/teams/Team.h"
#include "social/teams/TeamMember.h"

// The team client's service layer: every team, co-op event and team war
// operation against TeamApi, each failure logged under "TeamService" and
// turned into one TeamOperationException with an operation's own message
// (the failure kept as inner error). CreateTeamAsync, UpdateTeamAsync and the
// three stat operations pass a TeamOperationException on unchanged and
// unlogged. Also owns the six team events, which the team chat raises through
// the triggers. Each event handler runs in its own guard: a handler that
// throws is logged and neither stops the others nor fails the operation.
// Operations run on the main thread.
class TeamService {
public:
    using JoinAcceptPtr = std::shared_ptr<const JoinAcceptMessage>;
    using MemberLeftPtr = std::shared_ptr<const MemberLeftMessage>;
    using RoleUpdatedPtr = std::shared_ptr<const MemberRoleUpdatedMessage>;

    static inline SocialEvent<> OnTeamJoined;
    static inline SocialEvent<> OnPlayerKicked;
    // Team state must go (the team chat listens).
    static inline SocialEvent<> OnDispose;
    static inline SocialEvent<JoinAcceptPtr> OnMemberJoined;
    static inline SocialEvent<MemberLeftPtr> OnMemberLeft;
    static inline SocialEvent<RoleUpdatedPtr> OnMemberRoleUpdated;

    static void TriggerTeamJoined();
    static void TriggerDispose();
    static void TriggerPlayerKicked();
    // A null message raises nothing.
    static void TriggerMemberJoined(JoinAcceptPtr message);
    static void TriggerMemberLeft(MemberLeftPtr message);
    static void TriggerMemberRoleUpdated(RoleUpdatedPtr message);

    // None for an empty body.
    static engine::Task<std::optional<TarvelonSocial::Model::Player>> GetPlayerAsync();
    // Empty on any failure and when the player is in no team.
    static engine::Task<std::string> GetMyTeamIdAsync();
    // None or an empty term: suggestions.
    static engine::Task<TarvelonSocial::Model::TeamsListResponse> GetTeamsAsync(
        std::optional<std::string> searchTerm);
    static engine::Task<std::optional<TarvelonSocial::Model::TeamResponse>> GetTeamAsync(
        std::string teamId);
    static engine::Task<std::optional<TarvelonSocial::Model::TeamResponse>> CreateTeamAsync(
        std::string name, std::int32_t capacity, std::int32_t requiredLevel,
        TarvelonSocial::Model::TeamType teamType, std::int32_t badge, std::string description);
    // Raises OnTeamJoined when the team is open (joining a closed one only
    // files a request). An empty answer fails.
    static engine::Task<TarvelonSocial::Model::TeamResponse> JoinTeamAsync(std::string teamId);
    // Raises OnDispose once the backend agreed.
    static engine::Task<void> LeaveTeamAsync();
    static engine::Task<std::optional<TarvelonSocial::Model::TeamResponse>> UpdateTeamAsync(
        std::string name, std::int32_t capacity, std::int32_t requiredLevel, std::int32_t teamType,
        std::string description, std::int32_t badge);
    static engine::Task<void> PromoteMemberAsync(std::string targetSocialId);
    static engine::Task<void> DemoteMemberAsync(std::string targetSocialId);
    static engine::Task<void> KickMemberAsync(std::string targetSocialId);
    // In the backend's order; an empty answer fails.
    static engine::Task<std::vector<TeamMember>> GetJoinRequestsAsync();
    // The team ids of the player's own requests, in the backend's order.
    static engine::Task<std::vector<std::string>> GetPlayerJoinRequestsAsync();
    static engine::Task<void> AcceptJoinRequestAsync(std::string targetSocialId);
    static engine::Task<void> RejectJoinRequestAsync(std::string targetSocialId);
    static engine::Task<void> IncrementStatAsync(std::int32_t incrementValue, std::string statId);
    static engine::Task<void> UpdateTeamStatAsync(std::string statMetaId,
                                                  TarvelonSocial::Model::StatOp op,
                                                  std::int64_t val);
    static engine::Task<void> UpdatePlayerStatAsync(std::string statMetaId,
                                                    TarvelonSocial::Model::StatOp op,
                                                    std::int64_t val);
    // Empty for an empty body.
    static engine::Task<TarvelonSocial::Model::TeamTopStatResponse> GetTeamTopStatAsync(
        std::string statMetaId, std::int32_t limit);
    static engine::Task<TarvelonSocial::Model::PlayerTopStatResponse> GetPlayerTopStatAsync(
        std::string statMetaId, std::int32_t limit);
    // False on any failure.
    static engine::Task<bool> IsServerHealthyAsync();

    static engine::Task<std::optional<TarvelonSocial::Model::TeamCoopEventResponse>>
    GetTeamCoopEventAsync(std::int32_t coopEventId);
    static engine::Task<void> IncrementTeamCoopEventAsync(std::int32_t coopEventId,
                                                          std::int32_t score);
    static engine::Task<void> SetTeamCoopEventClaimedAsync(std::int32_t coopEventId,
                                                           std::int32_t rewardId,
                                                           std::int32_t scheduleId);
    static engine::Task<std::optional<TarvelonSocial::Model::TeamCoopEventResponse>>
    CheckTeamCoopEventRewardsAsync();

    // None for an empty body.
    static engine::Task<std::optional<TarvelonSocial::Model::WarState>> GetWarStateAsync(
        std::string teamWarId);
    static engine::Task<std::optional<TarvelonSocial::Model::WarRanking>> GetWarRankingAsync(
        std::string teamWarId, std::optional<std::string> teamId);
    static engine::Task<std::optional<TarvelonSocial::Model::WarRanking>> GetWarPhaseRankingAsync(
        std::string teamWarId, std::int32_t phase, std::optional<std::string> teamId);
    static engine::Task<void> AddWarScoreAsync(std::string teamWarId, std::int64_t score,
                                               std::int32_t phase);

    // A new team; std::invalid_argument for no response or a member record
    // without "player_info".
    static Team FromTeamResponse(
        const std::optional<TarvelonSocial::Model::TeamResponse>& response);
    // Refreshes the fields and members of `team` in place; its id, online
    // count, country and objectives stay as they were.
    static void UpdateFromResponse(
        const std::optional<TarvelonSocial::Model::TeamResponse>& response, Team& team);
};
