#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "social/core/Player.h"
#include "social/core/TeamEnums.h"
#include "social/core/TeamResponses.h"

// One member of a team, or a player asking to join one (role REQUESTED), with
// the profile fields a team list shows. Main thread only.
class TeamMember {
public:
    std::string id;  // social id
    std::string name;
    std::int32_t score = 0;
    std::int32_t helps = 0;
    TarvelonSocial::Model::TeamMemberRole role = TarvelonSocial::Model::TeamMemberRole::REQUESTED;
    std::int32_t badge = 0;
    std::string profilePicture;
    std::int32_t status = 0;
    std::int64_t level = 0;
    bool isOnline = false;
    std::int64_t lastSeen = 0;
    // None on a member built bare (a chat message's sender).
    std::optional<std::vector<TarvelonSocial::Model::MemberStat>> stats;

    // Throws std::invalid_argument for a record without "player_info".
    static TeamMember FromServerModel(const TarvelonSocial::Model::TeamMemberResponse& serverModel);

    TarvelonSocial::Model::Player GetProfile() const;
    // The first stat with this id; null for an empty id or none matching.
    const TarvelonSocial::Model::MemberStat* GetStat(const std::string& statMetaId) const;
    std::int64_t GetStatValue(const std::string& statMetaId) const;

    // True once the backend agreed. A refusal is logged and gives false; the
    // local role never changes. The member must outlive the task.
    engine::Task<bool> PromoteMemberAsync() const;
    engine::Task<bool> DemoteMemberAsync() const;
};
