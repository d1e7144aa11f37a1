#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "social/core/SocialEvent.h"
#include "social/core/TeamResponses.h"
#include "social/core/TopStatResponses.h"
#include "social/teams/Team.h"
#include "social/teams/TeamService.h"

// What a game's team screens call. Prefers a usable default to an error:
// a failure is logged under "TeamManager" and the default returned, except
// for CreateTeam and the three co-op and war writes, which log and throw the
// failure again. The events mirror the team service's from the first use of
// any member on; an event raised before that reaches nobody here. Main
// thread only, except for subscribing.
class TeamManager {
public:
    static SocialEvent<>& OnTeamJoined();
    static SocialEvent<>& OnPlayerKicked();
    static SocialEvent<TeamService::JoinAcceptPtr>& OnMemberJoined();
    static SocialEvent<TeamService::MemberLeftPtr>& OnMemberLeft();
    static SocialEvent<TeamService::RoleUpdatedPtr>& OnMemberRoleUpdated();

    static engine::Task<std::vector<Team>> SuggestedTeams();
    static engine::Task<std::vector<Team>> Search(std::string term);
    static engine::Task<Team> CreateTeam(std::string name, std::int32_t badge,
                                         std::string description,
                                         TarvelonSocial::Model::TeamType type,
                                         std::int32_t requiredLevel, std::int32_t capacity);
    // A bare team (empty id) when the fetch fails.
    static engine::Task<Team> GetTeam(std::string teamId);
    static engine::Task<std::string> GetMyTeamId();
    static engine::Task<std::vector<std::string>> GetMyJoinRequests();
    static engine::Task<bool> IsUserOnline();
    // An empty record when the read fails; none for an empty body.
    static engine::Task<std::optional<TarvelonSocial::Model::TeamCoopEventResponse>>
    GetTeamCoopEvent(std::int32_t coopEventId);
    static engine::Task<void> IncrementTeamCoopEvent(std::int32_t coopEventId, std::int32_t score);
    static engine::Task<void> SetTeamCoopEventClaimed(std::int32_t coopEventId,
                                                      std::int32_t rewardId,
                                                      std::int32_t scheduleId);
    static engine::Task<TarvelonSocial::Model::TeamTopStatResponse> GetTeamTopStat(
        std::string statMetaId, std::int32_t limit);
    static engine::Task<TarvelonSocial::Model::PlayerTopStatResponse> GetPlayerTopStat(
        std::string statMetaId, std::int32_t limit);
    static engine::Task<std::optional<TarvelonSocial::Model::TeamCoopEventResponse>>
    CheckTeamCoopEventRewards();
    // None after a failure or for an empty body.
    static engine::Task<std::optional<TarvelonSocial::Model::WarState>> GetWarState(
        std::string teamWarId);
    static engine::Task<std::optional<TarvelonSocial::Model::WarRanking>> GetWarRanking(
        std::string teamWarId, std::optional<std::string> teamId);
    static engine::Task<std::optional<TarvelonSocial::Model::WarRanking>> GetWarPhaseRanking(
        std::string teamWarId, std::int32_t phase, std::optional<std::string> teamId);
    static engine::Task<void> AddWarScore(std::string teamWarId, std::int64_t score,
                                          std::int32_t phase);

    // Drops the forwarders and the listeners, as before the first use. For tests.
    static void ResetForTests();
};
