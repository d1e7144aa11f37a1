/*
 * Offers team operations to the game as coroutines, each awaiting one TeamApi call and turning its
 * outcome into a result the caller can use. Failures go through Fail, which logs them and throws a
 * TeamOperationException; only the team id lookup and the health check answer with a fallback
 * value instead. Joining an open team and leaving a team also raise events, after the backend has
 * agreed, and the Trigger methods raise events on request. The two converters at the end build or
 * refresh a Team from a response; they are synchronous and throw std::invalid_argument directly.
 */
#include "social/teams/TeamService.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "sdk/TarvelonLog.h"
#include "social/core/FailureMessage.h"
#include "social/core/SocialExceptions.h"
#include "social/teams/TeamApi.h"

namespace M = TarvelonSocial::Model;

namespace {

constexpr const char* Tag = "TeamService";

// Given to each InvokeGuarded call as the place to report a failing handler, so that failure is
// logged apart from the errors of the operation that raised the event.
void LogHandlerFailure(const std::string& message) {
    TarvelonLog::LogError(Tag, "A team event handler failed: " + message);
}

// Logs `logPrefix` + the failure's message + `logSuffix` and throws a
// TeamOperationException(`wrap`) around it; with `passThrough`, a
// TeamOperationException is thrown again unchanged and unlogged instead.
[[noreturn]] void Fail(const std::exception_ptr& error, const std::string& logPrefix,
                       const std::string& wrap, bool passThrough = false) {
    // An exception_ptr can only be inspected by throwing it again, hence the nested try. `error`
    // must not be null, which holds because callers pass std::current_exception() from inside a
    // catch block.
    if (passThrough) {
        try {
            std::rethrow_exception(error);
        } catch (const TeamOperationException&) {
            // A bare throw keeps the original object, with the error code, status and body it may
            // carry; throwing a new one here would lose them.
            throw;
        } catch (...) {
        }
    }
    // Reached without `passThrough`, or with it when the failure was of another type and the empty
    // catch above swallowed the rethrown copy. The failure's own message goes to the log, while
    // the caller sees `wrap` and finds the cause in `error`.
    TarvelonLog::LogError(Tag, logPrefix + FailureMessage(error));
    throw TeamOperationException(wrap, error);
}

// Makes an answer without a body look like an empty list, so callers can loop without a check but
// cannot tell the two apart. The join request methods do not use it: there a missing list is an
// error.
template <class T>
std::vector<T> OrEmpty(std::optional<std::vector<T>> list) {
    return list ? std::move(*list) : std::vector<T>{};
}

}  // namespace

// Raises the event without any request. JoinTeamAsync raises the same one itself for an open team,
// so calling this after such a join would notify the handlers twice.
void TeamService::TriggerTeamJoined() {
    OnTeamJoined.InvokeGuarded(LogHandlerFailure);
}

// Raises the event that LeaveTeamAsync also raises once the backend has accepted the leave.
void TeamService::TriggerDispose() {
    OnDispose.InvokeGuarded(LogHandlerFailure);
}

void TeamService::TriggerPlayerKicked() {
    OnPlayerKicked.InvokeGuarded(LogHandlerFailure);
}

// A null message is dropped, here and in the next two methods, so handlers need no null check of
// their own.
void TeamService::TriggerMemberJoined(JoinAcceptPtr message) {
    if (message) OnMemberJoined.InvokeGuarded(LogHandlerFailure, std::move(message));
}

void TeamService::TriggerMemberLeft(MemberLeftPtr message) {
    if (message) OnMemberLeft.InvokeGuarded(LogHandlerFailure, std::move(message));
}

void TeamService::TriggerMemberRoleUpdated(RoleUpdatedPtr message) {
    if (message) OnMemberRoleUpdated.InvokeGuarded(LogHandlerFailure, std::move(message));
}

// An empty optional is passed on as a success without a player; only a failure throws.
engine::Task<std::optional<M::Player>> TeamService::GetPlayerAsync() {
    try {
        // The await has to stay inside the try: handing the task on unawaited would let its
        // failure pass by the catch, unlogged and unwrapped. The same holds for the methods below.
        co_return co_await TeamApi::Instance().GetPlayerAsync();
    } catch (...) {
        Fail(std::current_exception(),
             "Error getting my team: ", "Failed to retrieve team information");
    }
}

// Does not fail on a backend error: it logs and gives an empty string. The caller therefore cannot
// tell "in no team" from "could not ask"; where that matters, use GetPlayerAsync, which throws.
engine::Task<std::string> TeamService::GetMyTeamIdAsync() {
    try {
        const std::optional<M::Player> player = co_await TeamApi::Instance().GetPlayerAsync();
        // Both levels are checked, since the answer may hold no player and a player may have no
        // team.
        co_return player && player->team ? player->team->TeamId : std::string();
    } catch (...) {
        TarvelonLog::LogError(
            Tag, "Error getting my team ID: " + FailureMessage(std::current_exception()));
    }
    // Reached only after the catch above, because the try block returns on success.
    co_return std::string();
}

// Parameters are taken by value here and in the other coroutines, so they live in the coroutine
// frame; a reference to a caller's temporary could dangle once the coroutine suspends.
engine::Task<M::TeamsListResponse> TeamService::GetTeamsAsync(
    std::optional<std::string> searchTerm) {
    try {
        co_return OrEmpty(co_await TeamApi::Instance().ListTeamsAsync(searchTerm));
    } catch (...) {
        Fail(std::current_exception(), "Error getting teams: ", "Failed to retrieve teams list");
    }
}

engine::Task<std::optional<M::TeamResponse>> TeamService::GetTeamAsync(std::string teamId) {
    try {
        co_return co_await TeamApi::Instance().GetTeamAsync(teamId);
    } catch (...) {
        // The id is put into both texts: for team "42" the log line starts with "Error getting
        // team 42: " and the caller sees "Failed to retrieve team 42".
        Fail(std::current_exception(), "Error getting team " + teamId + ": ",
             "Failed to retrieve team " + teamId);
    }
}

engine::Task<std::optional<M::TeamResponse>> TeamService::CreateTeamAsync(
    std::string name, std::int32_t capacity, std::int32_t requiredLevel, M::TeamType teamType,
    std::int32_t badge, std::string description) {
    try {
        // The order differs from this method's own parameters: description moves up to second
        // place. Capacity, level, type and badge all travel as integers, so swapping two of them
        // would compile without complaint. The enum is cast because the API takes its number.
        co_return co_await TeamApi::Instance().CreateTeamAsync(
            name, description, capacity, requiredLevel, static_cast<std::int32_t>(teamType), badge);
    } catch (...) {
        // Passes a TeamOperationException through unchanged, so the caller can show the backend's
        // own reason for the refusal. Other failures are still logged and wrapped.
        Fail(std::current_exception(), "Error creating team: ", "Failed to create team", true);
    }
}

engine::Task<M::TeamResponse> TeamService::JoinTeamAsync(std::string teamId) {
    try {
        std::optional<M::TeamResponse> response =
            co_await TeamApi::Instance().JoinTeamAsync(teamId);
        // Thrown inside the try on purpose to share the handling below: the text goes to the log
        // and the caller gets the usual "Failed to join team" exception, not a
        // std::invalid_argument.
        if (!response) throw std::invalid_argument("The join answer holds no team");
        // Only an open team raises the event. For another type the response is returned without
        // it, so a caller must not take a normal return as proof that the handlers ran. For an
        // open team they are invoked before the caller receives its result.
        if (response->TeamType == static_cast<std::int32_t>(M::TeamType::OPEN))
            OnTeamJoined.InvokeGuarded(LogHandlerFailure);
        // Moved out because the optional is a local about to end; returning `*response` alone
        // would copy the whole team.
        co_return std::move(*response);
    } catch (...) {
        Fail(std::current_exception(), "Error joining team " + teamId + ": ",
             "Failed to join team " + teamId);
    }
}

engine::Task<void> TeamService::LeaveTeamAsync() {
    try {
        co_await TeamApi::Instance().LeaveTeamAsync();
        // Comes after the await, so a refused leave skips it and listeners do not drop their team
        // state while the player is still a member.
        OnDispose.InvokeGuarded(LogHandlerFailure);
    } catch (...) {
        Fail(std::current_exception(), "Error leaving team: ", "Failed to leave team");
    }
}

engine::Task<std::optional<M::TeamResponse>> TeamService::UpdateTeamAsync(
    std::string name, std::int32_t capacity, std::int32_t requiredLevel, std::int32_t teamType,
    std::string description, std::int32_t badge) {
    try {
        // Takes the team type as a plain number, where CreateTeamAsync takes the enum, and passes
        // the description after it, not second. Check the argument order of both calls before
        // changing either.
        co_return co_await TeamApi::Instance().UpdateTeamAsync(name, capacity, requiredLevel,
                                                               teamType, description, badge);
    } catch (...) {
        Fail(std::current_exception(), "Error updating team: ", "Failed to update team", true);
    }
}

// Completing normally is the only sign of success, and no event is raised here. The exception has
// the general text; the backend's reason is in its wrapped cause and in the log.
engine::Task<void> TeamService::PromoteMemberAsync(std::string targetSocialId) {
    try {
        co_await TeamApi::Instance().PromoteMemberAsync(targetSocialId);
    } catch (...) {
        Fail(std::current_exception(), "Error promoting member: ", "Failed to promote team member");
    }
}

engine::Task<void> TeamService::DemoteMemberAsync(std::string targetSocialId) {
    try {
        co_await TeamApi::Instance().DemoteMemberAsync(targetSocialId);
    } catch (...) {
        Fail(std::current_exception(), "Error demoting member: ", "Failed to demote team member");
    }
}

// Raises neither OnMemberLeft nor OnPlayerKicked itself, so a caller that shows the member list
// has to refresh it or wait for one of the Trigger methods.
engine::Task<void> TeamService::KickMemberAsync(std::string targetSocialId) {
    try {
        co_await TeamApi::Instance().KickMemberAsync(targetSocialId);
    } catch (...) {
        Fail(std::current_exception(), "Error kicking member: ", "Failed to kick team member");
    }
}

engine::Task<std::vector<TeamMember>> TeamService::GetJoinRequestsAsync() {
    try {
        const std::optional<M::JoinRequestsResponse> list =
            co_await TeamApi::Instance().GetJoinRequestsAsync();
        // A missing list is an error, while an empty one is a valid answer that gives an empty
        // vector.
        if (!list) throw std::invalid_argument("The join request answer holds no list");
        std::vector<TeamMember> members;
        members.reserve(list->size());
        // FromServerModel throws for a record without player data, so one such record fails the
        // whole call and no partial list is returned.
        for (const M::TeamMemberResponse& record : *list)
            members.push_back(TeamMember::FromServerModel(record));
        co_return members;
    } catch (...) {
        Fail(std::current_exception(),
             "Error getting join requests: ", "Failed to get team join requests");
    }
}

engine::Task<std::vector<std::string>> TeamService::GetPlayerJoinRequestsAsync() {
    try {
        const std::optional<M::PlayerJoinRequestsResponse> list =
            co_await TeamApi::Instance().GetPlayerJoinRequestsAsync();
        if (!list) throw std::invalid_argument("The join request answer holds no list");
        std::vector<std::string> teamIds;
        teamIds.reserve(list->size());
        // Takes only the team id and skips the TeamMember conversion, so a record without player
        // data does no harm here. Order and duplicates stay as the backend sent them.
        for (const M::TeamMemberResponse& record : *list) teamIds.push_back(record.TeamId);
        co_return teamIds;
    } catch (...) {
        Fail(std::current_exception(),
             "Error getting player join requests: ", "Failed to get team join requests");
    }
}

// Yields nothing about the new member and leaves any list fetched earlier by GetJoinRequestsAsync
// as it was; the caller has to update it.
engine::Task<void> TeamService::AcceptJoinRequestAsync(std::string targetSocialId) {
    try {
        co_await TeamApi::Instance().AcceptJoinRequestAsync(targetSocialId);
    } catch (...) {
        Fail(std::current_exception(),
             "Error accepting join request: ", "Failed to accept join request");
    }
}

engine::Task<void> TeamService::RejectJoinRequestAsync(std::string targetSocialId) {
    try {
        co_await TeamApi::Instance().RejectJoinRequestAsync(targetSocialId);
    } catch (...) {
        Fail(std::current_exception(),
             "Error rejecting join request: ", "Failed to reject join request");
    }
}

// The API takes the value first and the id second, the reverse of the two stat updates below. As
// in those, a TeamOperationException reaches the caller unchanged and is not logged here.
engine::Task<void> TeamService::IncrementStatAsync(std::int32_t incrementValue,
                                                   std::string statId) {
    try {
        co_await TeamApi::Instance().IncrementStat(incrementValue, statId);
    } catch (...) {
        Fail(std::current_exception(),
             "Error incrementing objective: ", "Failed to increment objective", true);
    }
}

// `op` is handed on with `val` uninterpreted; nothing is computed or cached on this side.
engine::Task<void> TeamService::UpdateTeamStatAsync(std::string statMetaId, M::StatOp op,
                                                    std::int64_t val) {
    try {
        co_await TeamApi::Instance().UpdateTeamStat(statMetaId, op, val);
    } catch (...) {
        Fail(std::current_exception(), "Error updating team stat: ", "Failed to update team stat",
             true);
    }
}

engine::Task<void> TeamService::UpdatePlayerStatAsync(std::string statMetaId, M::StatOp op,
                                                      std::int64_t val) {
    try {
        co_await TeamApi::Instance().UpdatePlayerStat(statMetaId, op, val);
    } catch (...) {
        Fail(std::current_exception(),
             "Error updating player stat: ", "Failed to update player stat", true);
    }
}

engine::Task<M::TeamTopStatResponse> TeamService::GetTeamTopStatAsync(std::string statMetaId,
                                                                      std::int32_t limit) {
    try {
        // Unwraps the optional, so a board without a body comes back empty. `limit` is passed on
        // as given, and the result is not cut to it here.
        co_return OrEmpty(co_await TeamApi::Instance().GetTeamTopStatAsync(statMetaId, limit));
    } catch (...) {
        Fail(std::current_exception(), "Error getting team top stat for " + statMetaId + ": ",
             "Failed to retrieve team top stat");
    }
}

engine::Task<M::PlayerTopStatResponse> TeamService::GetPlayerTopStatAsync(std::string statMetaId,
                                                                          std::int32_t limit) {
    try {
        co_return OrEmpty(co_await TeamApi::Instance().GetPlayerTopStatAsync(statMetaId, limit));
    } catch (...) {
        Fail(std::current_exception(), "Error getting player top stat for " + statMetaId + ": ",
             "Failed to retrieve player top stat");
    }
}

// Any exception becomes false, so a caller can use the result directly as a condition without a
// try block.
engine::Task<bool> TeamService::IsServerHealthyAsync() {
    try {
        co_return co_await TeamApi::Instance().IsServerHealthyAsync();
    } catch (...) {
        TarvelonLog::LogError(
            Tag, "Error checking server health: " + FailureMessage(std::current_exception()));
    }
    co_return false;
}

// The event is optional in the result: no value means the answer had none, while a failed request
// throws.
engine::Task<std::optional<M::TeamCoopEventResponse>> TeamService::GetTeamCoopEventAsync(
    std::int32_t coopEventId) {
    try {
        co_return co_await TeamApi::Instance().GetTeamCoopEventAsync(coopEventId);
    } catch (...) {
        Fail(std::current_exception(),
             "Error getting Coop Event" + std::to_string(coopEventId) + ": ",
             "Failed to get team coop_event");
    }
}

// The added score is not reflected in any event object fetched before; read it again with
// GetTeamCoopEventAsync.
engine::Task<void> TeamService::IncrementTeamCoopEventAsync(std::int32_t coopEventId,
                                                            std::int32_t score) {
    try {
        co_await TeamApi::Instance().IncrementTeamCoopEventAsync(coopEventId, score);
    } catch (...) {
        Fail(std::current_exception(),
             "Error incrementing Coop Event" + std::to_string(coopEventId) + ": ",
             "Failed to increment team coop_event");
    }
}

// Three integers in a row that the compiler cannot tell apart: event, reward, schedule. The log
// names the first two, so a failed claim can be traced to its reward.
engine::Task<void> TeamService::SetTeamCoopEventClaimedAsync(std::int32_t coopEventId,
                                                             std::int32_t rewardId,
                                                             std::int32_t scheduleId) {
    try {
        co_await TeamApi::Instance().SetTeamCoopEventClaimedAsync(coopEventId, rewardId,
                                                                  scheduleId);
    } catch (...) {
        Fail(std::current_exception(),
             "Error claiming Coop Event" + std::to_string(coopEventId) + " reward " +
                 std::to_string(rewardId) + ": ",
             "Failed to claim team Coop Eventreward");
    }
}

engine::Task<std::optional<M::TeamCoopEventResponse>>
TeamService::CheckTeamCoopEventRewardsAsync() {
    try {
        co_return co_await TeamApi::Instance().CheckTeamCoopEventRewardsAsync();
    } catch (...) {
        Fail(std::current_exception(),
             "Error checking rewards Coop Event: ", "Failed to check team coop_event rewards");
    }
}

engine::Task<std::optional<M::WarState>> TeamService::GetWarStateAsync(std::string teamWarId) {
    try {
        const std::optional<M::TeamWarStateResponse> response =
            co_await TeamApi::Instance().GetWarStateAsync(teamWarId);
        // Unwraps the state from its response envelope. An absent answer gives no value instead of
        // an error, so callers must check before use.
        co_return response ? std::optional<M::WarState>(response->State) : std::nullopt;
    } catch (...) {
        Fail(std::current_exception(),
             "Error getting team war state: ", "Failed to get team war state");
    }
}

// `teamId` is optional and handed on as it is, absent or not; no team is filled in here.
engine::Task<std::optional<M::WarRanking>> TeamService::GetWarRankingAsync(
    std::string teamWarId, std::optional<std::string> teamId) {
    try {
        const std::optional<M::TeamWarRankingResponse> response =
            co_await TeamApi::Instance().GetWarRankingAsync(teamWarId, teamId);
        co_return response ? std::optional<M::WarRanking>(response->Ranking) : std::nullopt;
    } catch (...) {
        Fail(std::current_exception(),
             "Error getting team war ranking: ", "Failed to get team war ranking");
    }
}

// The phase comes second here but last in AddWarScoreAsync, after the score. Both are integers, so
// a swapped pair would convert silently.
engine::Task<std::optional<M::WarRanking>> TeamService::GetWarPhaseRankingAsync(
    std::string teamWarId, std::int32_t phase, std::optional<std::string> teamId) {
    try {
        const std::optional<M::TeamWarRankingResponse> response =
            co_await TeamApi::Instance().GetWarPhaseRankingAsync(teamWarId, phase, teamId);
        co_return response ? std::optional<M::WarRanking>(response->Ranking) : std::nullopt;
    } catch (...) {
        Fail(std::current_exception(),
             "Error getting team war phase ranking: ", "Failed to get team war phase ranking");
    }
}

engine::Task<void> TeamService::AddWarScoreAsync(std::string teamWarId, std::int64_t score,
                                                 std::int32_t phase) {
    try {
        co_await TeamApi::Instance().AddWarScoreAsync(teamWarId, score, phase);
    } catch (...) {
        Fail(std::current_exception(),
             "Error adding team war score: ", "Failed to add team war score");
    }
}

// Accepts an optional so an answer from the API can be passed straight in, but an empty one
// throws. This is not a coroutine: the exception leaves the call at once, unlogged.
Team TeamService::FromTeamResponse(const std::optional<M::TeamResponse>& response) {
    if (!response) throw std::invalid_argument("No team response to convert");
    Team team;
    // These four fields are set only here, since UpdateFromResponse does not touch them.
    // Refreshing an existing team therefore keeps its id, online count, country and stats as they
    // were.
    team.id = response->TeamId;
    team.count = response->OnlineCount;
    team.country = response->Country;
    team.TeamStat = response->TeamStat;
    // Fills the rest through the refresh path, so both converters treat the shared fields alike.
    // If a member record is malformed this throws and the half-built local team is discarded.
    UpdateFromResponse(response, team);
    return team;
}

void TeamService::UpdateFromResponse(const std::optional<M::TeamResponse>& response, Team& team) {
    if (!response) throw std::invalid_argument("No team response to convert");
    // Converted first, so a malformed member leaves the team as it was.
    std::vector<TeamMember> members;
    // An absent member list is treated like an empty one: refreshing a team of 12 from a response
    // without members leaves it with 0.
    if (response->TeamMembers) {
        members.reserve(response->TeamMembers->size());
        for (const M::TeamMemberResponse& record : *response->TeamMembers)
            members.push_back(TeamMember::FromServerModel(record));
    }
    team.name = response->Name;
    team.capacity = response->Capacity;
    team.size = response->Size;
    team.description = response->Description;
    team.requiredLevel = response->RequiredLevel;
    team.type = static_cast<M::TeamType>(response->TeamType);
    team.badgeId = response->Badge;
    // The list is replaced, not merged: a member missing from the response disappears, and
    // references to the old entries are no longer valid after this line.
    team.members.clear();
    for (TeamMember& member : members) team.members.push_back(std::move(member));
}
