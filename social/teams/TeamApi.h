#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "social/teams/TeamOps.h"

// The team client's API layer: builds each request record and hands it to
// TeamOps. A failure while building or sending it is logged under "TeamApi"
// and thrown from the call; failures that arrive through the task pass
// untouched. One instance.
class TeamApi {
public:
    template <class T>
    using Answer = TeamOps::Answer<T>;

    static TeamApi& Instance();

    // None or an empty term asks for suggestions at the player's level; any
    // other term searches for it as given.
    Answer<TarvelonSocial::Model::TeamsListResponse> ListTeamsAsync(
        const std::optional<std::string>& searchTerm);
    Answer<TarvelonSocial::Model::Player> GetPlayerAsync();
    Answer<TarvelonSocial::Model::TeamResponse> GetTeamAsync(const std::string& teamId);
    Answer<TarvelonSocial::Model::TeamResponse> CreateTeamAsync(
        const std::string& name, const std::string& description, std::int32_t capacity,
        std::int32_t requiredLevel, std::int32_t teamType, std::int32_t badge);
    Answer<TarvelonSocial::Model::TeamResponse> JoinTeamAsync(const std::string& teamId);
    Answer<TarvelonSocial::Model::TeamResponse> LeaveTeamAsync();
    Answer<TarvelonSocial::Model::TeamResponse> UpdateTeamAsync(
        const std::string& name, std::int32_t capacity, std::int32_t requiredLevel,
        std::int32_t teamType, const std::string& description, std::int32_t badge);
    Answer<TarvelonSocial::Model::TeamResponse> PromoteMemberAsync(
        const std::string& targetSocialId);
    Answer<TarvelonSocial::Model::TeamResponse> DemoteMemberAsync(
        const std::string& targetSocialId);
    Answer<TarvelonSocial::Model::TeamResponse> KickMemberAsync(const std::string& targetSocialId);
    Answer<TarvelonSocial::Model::JoinRequestsResponse> GetJoinRequestsAsync();
    Answer<TarvelonSocial::Model::PlayerJoinRequestsResponse> GetPlayerJoinRequestsAsync();
    engine::Task<void> AcceptJoinRequestAsync(const std::string& targetSocialId);
    engine::Task<void> RejectJoinRequestAsync(const std::string& targetSocialId);
    engine::Task<void> IncrementStat(std::int32_t incrementValue, const std::string& statId);
    engine::Task<void> UpdateTeamStat(const std::string& statMetaId,
                                      TarvelonSocial::Model::StatOp op, std::int64_t val);
    engine::Task<void> UpdatePlayerStat(const std::string& statMetaId,
                                        TarvelonSocial::Model::StatOp op, std::int64_t val);
    Answer<TarvelonSocial::Model::TeamTopStatResponse> GetTeamTopStatAsync(
        const std::string& statMetaId, std::int32_t limit);
    Answer<TarvelonSocial::Model::PlayerTopStatResponse> GetPlayerTopStatAsync(
        const std::string& statMetaId, std::int32_t limit);
    // Never fails: false on any failure.
    engine::Task<bool> IsServerHealthyAsync(engine::CancellationToken token = {});

    Answer<TarvelonSocial::Model::TeamCoopEventResponse> GetTeamCoopEventAsync(
        std::int32_t coopEventId);
    engine::Task<void> IncrementTeamCoopEventAsync(std::int32_t coopEventId, std::int32_t score);
    engine::Task<void> SetTeamCoopEventClaimedAsync(std::int32_t coopEventId, std::int32_t rewardId,
                                                    std::int32_t scheduleId);
    Answer<TarvelonSocial::Model::TeamCoopEventResponse> CheckTeamCoopEventRewardsAsync();

    Answer<TarvelonSocial::Model::TeamWarStateResponse> GetWarStateAsync(
        const std::string& teamWarId);
    // A `teamId` of none is left out of the request.
    Answer<TarvelonSocial::Model::TeamWarRankingResponse> GetWarRankingAsync(
        const std::string& teamWarId, const std::optional<std::string>& teamId);
    Answer<TarvelonSocial::Model::TeamWarRankingResponse> GetWarPhaseRankingAsync(
        const std::string& teamWarId, std::int32_t phase, const std::optional<std::string>& teamId);
    engine::Task<void> AddWarScoreAsync(const std::string& teamWarId, std::int64_t score,
                                        std::int32_t phase);

private:
    TeamOps ops_;
};
