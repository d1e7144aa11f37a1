/*
 * Builds a member from the server's record and answers questions from that copy, while promote and
 * demote send the member's id to TeamService and report a TeamOperationException as false.
 */
#include "social/teams/TeamMember.h"

#include <stdexcept>

#include "sdk/TarvelonLog.h"
#include "social/core/SocialExceptions.h"
#include "social/teams/TeamService.h"

namespace M = TarvelonSocial::Model;

TeamMember TeamMember::FromServerModel(const M::TeamMemberResponse& serverModel) {
    // Checked first because the lines below read through PlayerInfo; a record without it gives an
    // exception, not a half-filled member.
    if (!serverModel.PlayerInfo)
        throw std::invalid_argument("Team member " + serverModel.SocialId + " has no player_info");
    const M::PlayerInfo& info = *serverModel.PlayerInfo;
    TeamMember member;
    member.id = serverModel.SocialId;
    member.score = serverModel.Score;
    member.helps = serverModel.Helps;
    member.role = static_cast<M::TeamMemberRole>(serverModel.Role);
    member.name = info.PlayerName;
    member.badge = info.Badge;
    member.profilePicture = info.ProfilePicture;
    member.status = info.Status;
    member.level = info.Level;
    member.isOnline = info.IsOnline;
    member.lastSeen = info.LastSeen;
    member.stats = serverModel.Stats;
    return member;
}

// Score, helps, role, isOnline, lastSeen and stats are not carried over.
M::Player TeamMember::GetProfile() const {
    M::Player player;
    player.playerName = name;
    player.socialId = id;
    player.badge = badge;
    player.profilePicture = profilePicture;
    player.status = status;
    player.level = level;
    return player;
}

const M::MemberStat* TeamMember::GetStat(const std::string& statMetaId) const {
    // The result points into this member's own stats, so it lasts no longer than they do.
    if (!stats || statMetaId.empty()) return nullptr;
    for (const M::MemberStat& stat : *stats)
        if (stat.StatMetaId == statMetaId) return &stat;
    return nullptr;
}

std::int64_t TeamMember::GetStatValue(const std::string& statMetaId) const {
    const M::MemberStat* stat = GetStat(statMetaId);
    // Zero also stands for a missing stat; GetStat tells the two apart.
    return stat ? stat->Value : 0;
}

engine::Task<bool> TeamMember::PromoteMemberAsync() const {
    try {
        // Other exception types reach the caller. The coroutine reads id through this, so the
        // member must stay alive while the task runs.
        co_await TeamService::PromoteMemberAsync(id);
        co_return true;
    } catch (const TeamOperationException& e) {
        TarvelonLog::LogError("TeamMember", std::string("Failed to promote member: ") + e.what());
    }
    co_return false;
}

engine::Task<bool> TeamMember::DemoteMemberAsync() const {
    try {
        co_await TeamService::DemoteMemberAsync(id);
        co_return true;
    } catch (const TeamOperationException& e) {
        TarvelonLog::LogError("TeamMember", std::string("Failed to demote member: ") + e.what());
    }
    co_return false;
}
