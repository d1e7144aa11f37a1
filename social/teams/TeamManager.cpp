/*
 * Runs team requests as coroutines over TeamService and decides what a failure means to the
 * caller: a fallback value in some members, the exception passed on in others. Team answers are
 * converted to Team values on the way. A single Facade holds the events, and Use joins them to the
 * service's events once; the public members go through it first, apart from the test reset. Event
 * data flows from TeamService through a forwarder to the listeners of the matching event here.
 */
#include "social/teams/TeamManager.h"

#include <exception>
#include <mutex>
#include <utility>

#include "sdk/TarvelonLog.h"
#include "social/core/FailureMessage.h"
#include "social/core/SocialExceptions.h"

namespace M = TarvelonSocial::Model;

namespace {

constexpr const char* Tag = "TeamManager";

struct Facade {
    SocialEvent<> onTeamJoined;
    SocialEvent<> onPlayerKicked;
    SocialEvent<TeamService::JoinAcceptPtr> onMemberJoined;
    SocialEvent<TeamService::MemberLeftPtr> onMemberLeft;
    SocialEvent<TeamService::RoleUpdatedPtr> onMemberRoleUpdated;
    // Slots 0 to 4 follow the order of the events above. Use and ResetForTests both rely on that
    // order, since a handle must go back to the event that gave it.
    engine::EventHandle forwarders[5];
    bool forwarding = false;
    std::mutex mutex;
};

Facade& State() {
    // The forwarders keep a reference to this object, so it has to be one static and not a copy.
    static Facade facade;
    return facade;
}

void LogHandlerFailure(const std::string& message) {
    TarvelonLog::LogError(Tag, "A team event handler failed: " + message);
}

// The one-time subscription of the forwarders, run by every member.
Facade& Use() {
    Facade& f = State();
    // Two threads may make the first call together, since subscribing is allowed off the main
    // thread. The lock and the flag let one of them subscribe; a second round would deliver each
    // event twice.
    std::lock_guard lock(f.mutex);
    if (f.forwarding) return f;
    f.forwarding = true;
    // The forwarders take no lock when they run, so a handler can call TeamManager members, which
    // lock in Use, without blocking on itself.
    f.forwarders[0] = TeamService::OnTeamJoined.Subscribe(
        [&f] { f.onTeamJoined.InvokeGuarded(LogHandlerFailure); });
    f.forwarders[1] = TeamService::OnPlayerKicked.Subscribe(
        [&f] { f.onPlayerKicked.InvokeGuarded(LogHandlerFailure); });
    f.forwarders[2] = TeamService::OnMemberJoined.Subscribe([&f](TeamService::JoinAcceptPtr m) {
        f.onMemberJoined.InvokeGuarded(LogHandlerFailure, m);
    });
    f.forwarders[3] = TeamService::OnMemberLeft.Subscribe(
        [&f](TeamService::MemberLeftPtr m) { f.onMemberLeft.InvokeGuarded(LogHandlerFailure, m); });
    f.forwarders[4] =
        TeamService::OnMemberRoleUpdated.Subscribe([&f](TeamService::RoleUpdatedPtr m) {
            f.onMemberRoleUpdated.InvokeGuarded(LogHandlerFailure, m);
        });
    return f;
}

// Must be called inside a catch block: std::current_exception() is null once the handler has
// ended.
void LogFailure(const std::string& prefix) {
    TarvelonLog::LogError(Tag, prefix + FailureMessage(std::current_exception()));
}

// Keeps the order of the answer. One team that fails to convert ends the whole list, because the
// exception leaves this loop and ListTeams catches it.
std::vector<Team> ToTeams(const M::TeamsListResponse& responses) {
    std::vector<Team> teams;
    teams.reserve(responses.size());
    for (const M::TeamResponse& response : responses)
        teams.push_back(TeamService::FromTeamResponse(response));
    return teams;
}

// Serves both SuggestedTeams, which passes an empty term, and Search. The term is taken by value
// so that it lives in the coroutine frame; a reference could dangle after a suspension.
engine::Task<std::vector<Team>> ListTeams(std::string term) {
    Use();
    try {
        co_return ToTeams(co_await TeamService::GetTeamsAsync(std::move(term)));
    } catch (...) {
        LogFailure("Error getting suggested teams: ");
    }
    // Reached only after a handled failure, so an empty list can mean either no teams or an error;
    // the log tells which.
    co_return std::vector<Team>{};
}

}  // namespace

SocialEvent<>& TeamManager::OnTeamJoined() {
    return Use().onTeamJoined;
}
SocialEvent<>& TeamManager::OnPlayerKicked() {
    return Use().onPlayerKicked;
}
SocialEvent<TeamService::JoinAcceptPtr>& TeamManager::OnMemberJoined() {
    return Use().onMemberJoined;
}
SocialEvent<TeamService::MemberLeftPtr>& TeamManager::OnMemberLeft() {
    return Use().onMemberLeft;
}
SocialEvent<TeamService::RoleUpdatedPtr>& TeamManager::OnMemberRoleUpdated() {
    return Use().onMemberRoleUpdated;
}

void TeamManager::ResetForTests() {
    // Takes State() and not Use(), which would first subscribe the forwarders if none were there.
    // The flag is cleared at the end, so that the next Use fills the slots again.
    Facade& f = State();
    std::lock_guard lock(f.mutex);
    TeamService::OnTeamJoined.Unsubscribe(f.forwarders[0]);
    TeamService::OnPlayerKicked.Unsubscribe(f.forwarders[1]);
    TeamService::OnMemberJoined.Unsubscribe(f.forwarders[2]);
    TeamService::OnMemberLeft.Unsubscribe(f.forwarders[3]);
    TeamService::OnMemberRoleUpdated.Unsubscribe(f.forwarders[4]);
    f.onTeamJoined.Clear();
    f.onPlayerKicked.Clear();
    f.onMemberJoined.Clear();
    f.onMemberLeft.Clear();
    f.onMemberRoleUpdated.Clear();
    f.forwarding = false;
}

engine::Task<std::vector<Team>> TeamManager::SuggestedTeams() {
    return ListTeams(std::string());
}

engine::Task<std::vector<Team>> TeamManager::Search(std::string term) {
    return ListTeams(std::move(term));
}

engine::Task<Team> TeamManager::CreateTeam(std::string name, std::int32_t badge,
                                           std::string description, M::TeamType type,
                                           std::int32_t requiredLevel, std::int32_t capacity) {
    Use();
    try {
        // The service takes the arguments in another order: badge is second here and fifth there.
        // Badge, capacity and requiredLevel share a type, so a mix-up would compile.
        co_return TeamService::FromTeamResponse(co_await TeamService::CreateTeamAsync(
            name, capacity, requiredLevel, type, badge, description));
    } catch (const TeamOperationException& e) {
        // This type carries the HTTP status, an error code and the body, which are written out one
        // by one, for example: http=409 code=3 msg="full" body="{}".
        TarvelonLog::LogError(Tag, "Error creating team: http=" + std::to_string(e.HttpStatus) +
                                       " code=" + std::to_string(e.ErrorCode) + " msg=\"" +
                                       e.what() + "\" body=\"" + e.Body + "\"");
        // Passed on because an empty Team would look like a created one.
        throw;
    } catch (...) {
        LogFailure("Error creating team: ");
        throw;
    }
}

engine::Task<Team> TeamManager::GetTeam(std::string teamId) {
    Use();
    try {
        co_return TeamService::FromTeamResponse(co_await TeamService::GetTeamAsync(teamId));
    } catch (...) {
        LogFailure("Error getting team: ");
    }
    co_return Team{};
}

engine::Task<std::string> TeamManager::GetMyTeamId() {
    Use();
    try {
        co_return co_await TeamService::GetMyTeamIdAsync();
    } catch (...) {
        LogFailure("Error getting my team ID: ");
    }
    co_return std::string();
}

engine::Task<std::vector<std::string>> TeamManager::GetMyJoinRequests() {
    Use();
    try {
        co_return co_await TeamService::GetPlayerJoinRequestsAsync();
    } catch (...) {
        LogFailure("Error getting my join requests : ");
    }
    co_return std::vector<std::string>{};
}

engine::Task<bool> TeamManager::IsUserOnline() {
    Use();
    try {
        // Online here means the result of the server health check; an exception counts as offline.
        co_return co_await TeamService::IsServerHealthyAsync();
    } catch (...) {
        LogFailure("Error checking online status: ");
    }
    co_return false;
}

engine::Task<std::optional<M::TeamCoopEventResponse>> TeamManager::GetTeamCoopEvent(
    std::int32_t coopEventId) {
    Use();
    try {
        co_return co_await TeamService::GetTeamCoopEventAsync(coopEventId);
    } catch (...) {
        LogFailure("Error getting Coop Event " + std::to_string(coopEventId) + ": ");
    }
    // The default record is wrapped in a filled optional, so has_value() is true after a failure
    // and can't be used to detect one.
    co_return M::TeamCoopEventResponse{};
}

engine::Task<void> TeamManager::IncrementTeamCoopEvent(std::int32_t coopEventId,
                                                       std::int32_t score) {
    Use();
    try {
        co_await TeamService::IncrementTeamCoopEventAsync(coopEventId, score);
    } catch (...) {
        LogFailure("Error incrementing Coop Event " + std::to_string(coopEventId) + " by " +
                   std::to_string(score) + ": ");
        // A task without a value has no default to return: ending normally would report the
        // increment as done.
        throw;
    }
}

engine::Task<void> TeamManager::SetTeamCoopEventClaimed(std::int32_t coopEventId,
                                                        std::int32_t rewardId,
                                                        std::int32_t scheduleId) {
    Use();
    try {
        co_await TeamService::SetTeamCoopEventClaimedAsync(coopEventId, rewardId, scheduleId);
    } catch (...) {
        LogFailure("Error setting Coop Event " + std::to_string(coopEventId) + " reward " +
                   std::to_string(rewardId) + " claimed: ");
        throw;
    }
}

engine::Task<M::TeamTopStatResponse> TeamManager::GetTeamTopStat(std::string statMetaId,
                                                                 std::int32_t limit) {
    Use();
    try {
        co_return co_await TeamService::GetTeamTopStatAsync(statMetaId, limit);
    } catch (...) {
        LogFailure("Error getting team top stat for " + statMetaId + ": ");
    }
    co_return M::TeamTopStatResponse{};
}

engine::Task<M::PlayerTopStatResponse> TeamManager::GetPlayerTopStat(std::string statMetaId,
                                                                     std::int32_t limit) {
    Use();
    try {
        co_return co_await TeamService::GetPlayerTopStatAsync(statMetaId, limit);
    } catch (...) {
        LogFailure("Error getting player top stat for " + statMetaId + ": ");
    }
    co_return M::PlayerTopStatResponse{};
}

engine::Task<std::optional<M::TeamCoopEventResponse>> TeamManager::CheckTeamCoopEventRewards() {
    Use();
    try {
        co_return co_await TeamService::CheckTeamCoopEventRewardsAsync();
    } catch (...) {
        LogFailure("Error checking rewards Coop Event: ");
    }
    co_return M::TeamCoopEventResponse{};
}

engine::Task<std::optional<M::WarState>> TeamManager::GetWarState(std::string teamWarId) {
    Use();
    try {
        co_return co_await TeamService::GetWarStateAsync(teamWarId);
    } catch (...) {
        LogFailure("Error getting team war state: ");
    }
    // Unlike the co-op reads, a failure here gives none, so has_value() is enough to know whether
    // there is a state to show.
    co_return std::nullopt;
}

engine::Task<std::optional<M::WarRanking>> TeamManager::GetWarRanking(
    std::string teamWarId, std::optional<std::string> teamId) {
    Use();
    try {
        co_return co_await TeamService::GetWarRankingAsync(teamWarId, teamId);
    } catch (...) {
        LogFailure("Error getting team war ranking: ");
    }
    co_return std::nullopt;
}

engine::Task<std::optional<M::WarRanking>> TeamManager::GetWarPhaseRanking(
    std::string teamWarId, std::int32_t phase, std::optional<std::string> teamId) {
    Use();
    try {
        co_return co_await TeamService::GetWarPhaseRankingAsync(teamWarId, phase, teamId);
    } catch (...) {
        LogFailure("Error getting team war phase ranking: ");
    }
    co_return std::nullopt;
}

engine::Task<void> TeamManager::AddWarScore(std::string teamWarId, std::int64_t score,
                                            std::int32_t phase) {
    Use();
    try {
        co_await TeamService::AddWarScoreAsync(teamWarId, score, phase);
    } catch (...) {
        LogFailure("Error adding team war score: ");
        // The caller has to learn that the score may not have been recorded.
        throw;
    }
}
