/*
 * Answers questions about a fetched team from its own fields and passes its operations on to
 * TeamService. Joining and updating write the backend's answer back into this object; the other
 * operations leave its fields as they were, so the team has to be fetched again to show their
 * effect. Apart from UpdateTeamInfoAsync, the operations catch TeamOperationException and log it,
 * and any other exception still reaches whoever awaits the task.
 */
#include "social/teams/Team.h"

#include <utility>

#include "sdk/TarvelonLog.h"
#include "social/core/Social.h"
#include "social/core/SocialExceptions.h"
#include "social/teams/TeamService.h"

namespace M = TarvelonSocial::Model;

namespace {

constexpr const char* Tag = "Team";

// Names the accepted roles one by one, so a requester, or a role added to the enum later, doesn't
// count until it is listed here.
bool IsMemberProper(const TeamMember& member) {
    return member.role == M::TeamMemberRole::MEMBER || member.role == M::TeamMemberRole::COLEADER ||
           member.role == M::TeamMemberRole::LEADER;
}

void LogFailure(const std::string& prefix, const TeamOperationException& e) {
    TarvelonLog::LogError(Tag, prefix + e.what());
}

}  // namespace

std::vector<TeamMember> Team::GetTeamMembers() const {
    std::vector<TeamMember> proper;
    for (const TeamMember& member : members)
        if (IsMemberProper(member)) proper.push_back(member);
    return proper;
}

bool Team::IsMember() const {
    const std::string ownId = Social::Instance().GetPlayer().socialId;
    // Both conditions are needed: a player who has only asked to join is in the list too, under
    // the own id.
    for (const TeamMember& member : members)
        if (member.id == ownId && IsMemberProper(member)) return true;
    return false;
}

// The pointer leads into this object's TeamStat and lasts only as long as that stays unchanged.
// Look the objective up again after JoinAsync or UpdateTeamInfoAsync, which update the team.
const M::Objective* Team::GetStat(const std::string& statMetaId) const {
    if (!TeamStat || statMetaId.empty()) return nullptr;
    for (const M::Objective& objective : TeamStat->CurrentObjectives)
        if (objective.Id == statMetaId) return &objective;
    return nullptr;
}

std::int64_t Team::GetStatValue(const std::string& statMetaId) const {
    const M::Objective* objective = GetStat(statMetaId);
    // 0 stands both for a stat that isn't there and for one whose value is 0; use GetStat to tell
    // them apart.
    return objective ? objective->Value : 0;
}

engine::Task<void> Team::JoinAsync() {
    try {
        const M::TeamResponse response = co_await TeamService::JoinTeamAsync(id);
        // Runs after the await, so a refused join skips it. It writes to this object, which
        // therefore must still exist when the answer comes.
        TeamService::UpdateFromResponse(response, *this);
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to join team: ", e);
    }
}

engine::Task<void> Team::LeaveAsync() {
    try {
        // The own player stays in members afterwards, so IsMember can go on returning true on this
        // object.
        co_await TeamService::LeaveTeamAsync();
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to leave team: ", e);
    }
}

// Has no try block, so a failure skips the update below and surfaces at the caller's await. The
// texts are taken by value because a coroutine may outlive the strings it was called with.
engine::Task<void> Team::UpdateTeamInfoAsync(std::string newName, std::int32_t newRequiredLevel,
                                             M::TeamType teamType, std::string newDescription,
                                             std::int32_t newBadgeId, std::int32_t newCapacity) {
    // The service takes the capacity second and the badge last, unlike this method. Several of
    // these are plain integers, so a swapped pair would still compile.
    const std::optional<M::TeamResponse> response = co_await TeamService::UpdateTeamAsync(
        newName, newCapacity, newRequiredLevel, static_cast<std::int32_t>(teamType), newDescription,
        newBadgeId);
    TeamService::UpdateFromResponse(response, *this);
}

engine::Task<void> Team::KickMemberAsync(TeamMember member) {
    try {
        // Only the id is used; the rest of the member passed in may be out of date.
        co_await TeamService::KickMemberAsync(member.id);
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to kick member: ", e);
    }
}

engine::Task<std::vector<TeamMember>> Team::GetJoinRequestsAsync() {
    try {
        co_return co_await TeamService::GetJoinRequestsAsync();
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to get join requests: ", e);
    }
    // Reached only after a logged failure; the caller sees the same empty list as when nobody has
    // asked to join.
    co_return std::vector<TeamMember>{};
}

engine::Task<void> Team::AcceptJoinRequestAsync(std::string requestingSocialId) {
    try {
        // The new member doesn't appear in members through this call.
        co_await TeamService::AcceptJoinRequestAsync(requestingSocialId);
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to accept join request: ", e);
    }
}

engine::Task<void> Team::RejectJoinRequestAsync(std::string requestingSocialId) {
    try {
        co_await TeamService::RejectJoinRequestAsync(requestingSocialId);
    } catch (const TeamOperationException& e) {
        LogFailure("Failed to reject join request: ", e);
    }
}

engine::Task<void> Team::IncrementStatAsync(std::int32_t incrementValue, std::string statId) {
    try {
        // Sends the amount to add, not a new total, so calling it twice with 5 asks for 10 in all.
        co_await TeamService::IncrementStatAsync(incrementValue, statId);
    } catch (const TeamOperationException& e) {
        LogFailure("Error incrementing objective: ", e);
    }
}

engine::Task<void> Team::UpdateStatAsync(std::string statMetaId, M::StatOp op, std::int64_t val) {
    try {
        // GetStatValue keeps returning the old value after this, as the service's answer isn't
        // written back here.
        co_await TeamService::UpdateTeamStatAsync(statMetaId, op, val);
    } catch (const TeamOperationException& e) {
        LogFailure("Error updating team stat: ", e);
    }
}
