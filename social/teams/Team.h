#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "social/core/TeamEnums.h"
#include "social/core/TeamResponses.h"
#include "social/teams/TeamMember.h"

// A team as the backend last described it. The operations act through the
// team service and log a refused request instead of raising it (except
// UpdateTeamInfoAsync); all but JoinAsync act on the player's current team,
// whatever object they are called on. A team must outlive its tasks. Main
// thread only.
class Team {
public:
    std::string id;  // empty on the bare team of a failed fetch
    std::string name;
    std::int32_t capacity = 50;
    std::int32_t size = 0;
    std::string description;
    std::int32_t teamScore = 0;  // for games; no conversion sets it
    std::int32_t requiredLevel = 0;
    TarvelonSocial::Model::TeamType type = TarvelonSocial::Model::TeamType::OPEN;
    std::int32_t badgeId = 0;
    // Join requesters (role REQUESTED) included.
    std::vector<TeamMember> members;
    std::int32_t count = 0;  // members online
    std::string country;
    std::optional<TarvelonSocial::Model::TeamStat> TeamStat;

    // Members proper, in list order: no join requesters.
    std::vector<TeamMember> GetTeamMembers() const;
    // The own player is listed as a member proper.
    bool IsMember() const;
    // The current objective with this id (exact); null for an empty id, no
    // stats or none matching. Previous objectives are never searched.
    const TarvelonSocial::Model::Objective* GetStat(const std::string& statMetaId) const;
    std::int64_t GetStatValue(const std::string& statMetaId) const;

    engine::Task<void> JoinAsync();
    engine::Task<void> LeaveAsync();
    // A failure reaches the caller.
    engine::Task<void> UpdateTeamInfoAsync(std::string name, std::int32_t requiredLevel,
                                           TarvelonSocial::Model::TeamType teamType,
                                           std::string description, std::int32_t badgeId,
                                           std::int32_t capacity);
    // The member stays listed until the team is fetched again.
    engine::Task<void> KickMemberAsync(TeamMember member);
    // Empty after a failure.
    engine::Task<std::vector<TeamMember>> GetJoinRequestsAsync();
    engine::Task<void> AcceptJoinRequestAsync(std::string requestingSocialId);
    engine::Task<void> RejectJoinRequestAsync(std::string requestingSocialId);
    // TeamStat is not touched.
    engine::Task<void> IncrementStatAsync(std::int32_t incrementValue, std::string statId);
    engine::Task<void> UpdateStatAsync(std::string statMetaId, TarvelonSocial::Model::StatOp op,
                                       std::int64_t val);
};
