/*
 * Turns plain arguments into calls on the ops_ member, filling a request record where one is
 * needed, and returns the task that the caller awaits. The free functions at the top do the common
 * work: some fill records, and Guarded runs the send with a function that words the log text.
 * Nothing is awaited here, so a call returns as soon as ops_ hands back its task. The health check
 * stands apart, with its own handler and an answer of false where the others throw.
 */
#include "social/teams/TeamApi.h"

#include <exception>
#include <utility>

#include "sdk/TarvelonLog.h"

namespace M = TarvelonSocial::Model;

namespace {

// Runs `send`; a failure is logged with `logText(message)` and thrown again.
template <class LogText, class Send>
auto Guarded(const LogText& logText, const Send& send) -> decltype(send()) {
    // The try covers the call to send and no more: the task is returned without being awaited, so
    // a failure that shows up later doesn't pass through these handlers. Both function objects are
    // used before Guarded returns, which is why callers can let their lambdas capture parameters
    // and locals by reference.
    try {
        return send();
    } catch (const std::exception& e) {
        TarvelonLog::LogError("TeamApi", logText(std::string(e.what())));
        // A bare throw passes on the same exception object with its real type; throwing e would
        // cut it down to std::exception.
        throw;
    } catch (...) {
        TarvelonLog::LogError("TeamApi", logText(std::string("unknown error")));
        throw;
    }
}

// Returns a function that puts the prefix before a message: "Error leaving: " and "timeout" give
// "Error leaving: timeout". The closure owns its prefix by moving it in; a reference to the
// parameter would dangle once this function returned.
auto Prefixed(std::string prefix) {
    return [prefix = std::move(prefix)](const std::string& message) { return prefix + message; };
}

// For the requests whose one argument is the person acted on: promote, demote, kick, accept and
// reject. R appears in no parameter, so the caller has to name it.
template <class R>
R WithTarget(const std::string& targetSocialId) {
    R request;
    request.TargetSocialId = targetSocialId;
    return request;
}

// The six members that creating and updating a team both send.
template <class R>
R TeamRecord(const std::string& name, const std::string& description, std::int32_t capacity,
             std::int32_t requiredLevel, std::int32_t teamType, std::int32_t badge) {
    // Both record types must have members with these names, since the template assigns them one by
    // one. The last four parameters share a type, so swapping two of them still compiles.
    R request;
    request.Name = name;
    request.Description = description;
    request.Capacity = capacity;
    request.RequiredLevel = requiredLevel;
    request.TeamType = teamType;
    request.Badge = badge;
    return request;
}

// Team and player updates share this record. Nothing in it says whose stat is meant; that follows
// from the ops_ member it is given to.
M::UpdateStatRequest StatRequest(const std::string& statMetaId, M::StatOp op, std::int64_t val) {
    M::UpdateStatRequest request;
    request.StatMetaId = statMetaId;
    request.Op = op;
    request.Val = val;
    return request;
}

// The limit goes out as given, so zero or a negative number is not stopped here.
M::TopStatRequest TopStat(const std::string& statMetaId, std::int32_t limit) {
    M::TopStatRequest request;
    request.StatMetaId = statMetaId;
    request.Limit = limit;
    return request;
}

}  // namespace

TeamApi& TeamApi::Instance() {
    // Built on the first call; the language guarantees a single construction even when several
    // threads get here at once.
    static TeamApi instance;
    return instance;
}

TeamApi::Answer<M::TeamsListResponse> TeamApi::ListTeamsAsync(
    const std::optional<std::string>& searchTerm) {
    return Guarded(Prefixed("Error listing teams: "), [&] {
        // The condition groups as (no term or empty term) ? suggest : search. The test for no term
        // must come first, because reading through an empty optional is undefined. Only a length
        // of zero counts as empty: "" asks for suggestions, while a single space is sent as a
        // search.
        return !searchTerm || searchTerm->empty() ? ops_.SuggestTeamsAsync()
                                                  : ops_.SearchTeamsAsync(searchTerm);
    });
}

TeamApi::Answer<M::Player> TeamApi::GetPlayerAsync() {
    return Guarded(Prefixed("Error getting my team: "), [&] { return ops_.GetPlayerAsync(); });
}

TeamApi::Answer<M::TeamResponse> TeamApi::GetTeamAsync(const std::string& teamId) {
    return Guarded(Prefixed("Error getting team " + teamId + ": "),
                   [&] { return ops_.GetTeamAsync(teamId); });
}

TeamApi::Answer<M::TeamResponse> TeamApi::CreateTeamAsync(
    const std::string& name, const std::string& description, std::int32_t capacity,
    std::int32_t requiredLevel, std::int32_t teamType, std::int32_t badge) {
    return Guarded(Prefixed("Error creating team: "), [&] {
        // The record is built inside the lambda, so an exception from copying the strings is
        // logged too. Built outside, it would leave without a log entry.
        return ops_.CreateTeamAsync(TeamRecord<M::CreateTeamRequest>(
            name, description, capacity, requiredLevel, teamType, badge));
    });
}

TeamApi::Answer<M::TeamResponse> TeamApi::JoinTeamAsync(const std::string& teamId) {
    return Guarded(Prefixed("Error joining team " + teamId + ": "), [&] {
        M::JoinTeamRequest request;
        request.TeamId = teamId;
        return ops_.JoinTeamAsync(request);
    });
}

TeamApi::Answer<M::TeamResponse> TeamApi::LeaveTeamAsync() {
    // The request is sent as constructed: the caller names no team, and none is filled in here.
    return Guarded(Prefixed("Error leaving: "),
                   [&] { return ops_.LeaveTeamAsync(M::LeaveTeamRequest()); });
}

TeamApi::Answer<M::TeamResponse> TeamApi::UpdateTeamAsync(
    const std::string& name, std::int32_t capacity, std::int32_t requiredLevel,
    std::int32_t teamType, const std::string& description, std::int32_t badge) {
    return Guarded(Prefixed("Error: "), [&] {
        // The parameters come in another order than in CreateTeamAsync: description is fifth here
        // but second in TeamRecord. This call puts them in TeamRecord's order, and the integers
        // need care, as the compiler can't tell capacity from badge.
        return ops_.UpdateTeamAsync(TeamRecord<M::UpdateTeamRequest>(
            name, description, capacity, requiredLevel, teamType, badge));
    });
}

TeamApi::Answer<M::TeamResponse> TeamApi::PromoteMemberAsync(const std::string& targetSocialId) {
    return Guarded(Prefixed("Error: "), [&] {
        return ops_.PromoteMemberAsync(WithTarget<M::PromoteMemberRequest>(targetSocialId));
    });
}

TeamApi::Answer<M::TeamResponse> TeamApi::DemoteMemberAsync(const std::string& targetSocialId) {
    return Guarded(Prefixed("Error demoting member: "), [&] {
        return ops_.DemoteMemberAsync(WithTarget<M::DemoteMemberRequest>(targetSocialId));
    });
}

TeamApi::Answer<M::TeamResponse> TeamApi::KickMemberAsync(const std::string& targetSocialId) {
    return Guarded(Prefixed("Error kicking member: "), [&] {
        return ops_.KickMemberAsync(WithTarget<M::KickMemberRequest>(targetSocialId));
    });
}

TeamApi::Answer<M::JoinRequestsResponse> TeamApi::GetJoinRequestsAsync() {
    return Guarded(Prefixed("Error getting join requests: "),
                   [&] { return ops_.GetJoinRequestsAsync(M::JoinRequestsRequest()); });
}

TeamApi::Answer<M::PlayerJoinRequestsResponse> TeamApi::GetPlayerJoinRequestsAsync() {
    return Guarded(Prefixed("Error getting player join requests: "),
                   [&] { return ops_.GetPlayerJoinRequestsAsync(M::PlayerJoinRequestsRequest()); });
}

engine::Task<void> TeamApi::AcceptJoinRequestAsync(const std::string& targetSocialId) {
    // The task carries no value: its completion is the sole sign of success, and no updated team
    // or request list comes back.
    return Guarded(Prefixed("Error accepting join request: "), [&] {
        return ops_.AcceptJoinRequestAsync(WithTarget<M::AcceptJoinRequest>(targetSocialId));
    });
}

engine::Task<void> TeamApi::RejectJoinRequestAsync(const std::string& targetSocialId) {
    return Guarded(Prefixed("Error rejecting join request: "), [&] {
        return ops_.RejectJoinRequestAsync(WithTarget<M::RejectJoinRequest>(targetSocialId));
    });
}

engine::Task<void> TeamApi::IncrementStat(std::int32_t incrementValue, const std::string& statId) {
    return Guarded(Prefixed("Error incrementing objective: "), [&] {
        M::IncrementStatRequest request;
        request.IncrementValue = incrementValue;
        request.StatId = statId;
        return ops_.IncrementStat(request);
    });
}

engine::Task<void> TeamApi::UpdateTeamStat(const std::string& statMetaId, M::StatOp op,
                                           std::int64_t val) {
    return Guarded(Prefixed("Error updating team stat: "),
                   [&] { return ops_.UpdateTeamStat(StatRequest(statMetaId, op, val)); });
}

engine::Task<void> TeamApi::UpdatePlayerStat(const std::string& statMetaId, M::StatOp op,
                                             std::int64_t val) {
    return Guarded(Prefixed("Error updating player stat: "),
                   [&] { return ops_.UpdatePlayerStat(StatRequest(statMetaId, op, val)); });
}

TeamApi::Answer<M::TeamTopStatResponse> TeamApi::GetTeamTopStatAsync(const std::string& statMetaId,
                                                                     std::int32_t limit) {
    return Guarded(Prefixed("Error getting team top stat: "),
                   [&] { return ops_.GetTeamTopStatAsync(TopStat(statMetaId, limit)); });
}

TeamApi::Answer<M::PlayerTopStatResponse> TeamApi::GetPlayerTopStatAsync(
    const std::string& statMetaId, std::int32_t limit) {
    return Guarded(Prefixed("Error getting player top stat: "),
                   [&] { return ops_.GetPlayerTopStatAsync(TopStat(statMetaId, limit)); });
}

engine::Task<bool> TeamApi::IsServerHealthyAsync(engine::CancellationToken token) {
    // Not run through Guarded, because that would throw again. A std::exception raised while
    // starting the check is logged here and turned into an answer.
    try {
        return ops_.IsServerHealthyAsync(std::move(token));
    } catch (const std::exception& e) {
        TarvelonLog::LogError("TeamApi", std::string("Error checking server health: ") + e.what());
        // The function returns a task and is no coroutine, so the plain false has to be put in a
        // finished task.
        return engine::Task<bool>::FromResult(false);
    }
}

TeamApi::Answer<M::TeamCoopEventResponse> TeamApi::GetTeamCoopEventAsync(std::int32_t coopEventId) {
    // The text is put together inside the lambda, so the number is converted to a string only on
    // failure. With id 7 and the message "timeout" it logs "Error getting coop event 7: timeout".
    const auto text = [coopEventId](const std::string& message) {
        return "Error getting coop event " + std::to_string(coopEventId) + ": " + message;
    };
    return Guarded(text, [&] {
        M::TeamCoopEventRequest request;
        request.CoopEventId = coopEventId;
        return ops_.GetTeamCoopEventAsync(request);
    });
}

engine::Task<void> TeamApi::IncrementTeamCoopEventAsync(std::int32_t coopEventId,
                                                        std::int32_t score) {
    const auto text = [&](const std::string& message) {
        return "Error incrementing Coop Event" + std::to_string(coopEventId) + " by " +
               std::to_string(score) + ": " + message;
    };
    return Guarded(text, [&] {
        M::TeamCoopEventIncrementRequest request;
        request.CoopEventId = coopEventId;
        request.Score = score;
        return ops_.IncrementTeamCoopEventAsync(request);
    });
}

engine::Task<void> TeamApi::SetTeamCoopEventClaimedAsync(std::int32_t coopEventId,
                                                         std::int32_t rewardId,
                                                         std::int32_t scheduleId) {
    const auto text = [&](const std::string& message) {
        return "Error setting Coop Event" + std::to_string(coopEventId) + " reward " +
               std::to_string(rewardId) + " claimed: " + message;
    };
    return Guarded(text, [&] {
        M::TeamCoopEventSetClaimedRequest request;
        request.CoopEventId = coopEventId;
        request.RewardId = rewardId;
        request.ScheduleId = scheduleId;
        return ops_.SetTeamCoopEventClaimedAsync(request);
    });
}

TeamApi::Answer<M::TeamCoopEventResponse> TeamApi::CheckTeamCoopEventRewardsAsync() {
    return Guarded(Prefixed("Error checking rewards Coop Event: "), [&] {
        return ops_.CheckTeamCoopEventRewardsAsync(M::TeamCoopEventCheckRewardsRequest());
    });
}

TeamApi::Answer<M::TeamWarStateResponse> TeamApi::GetWarStateAsync(const std::string& teamWarId) {
    return Guarded(Prefixed("Error getting war state " + teamWarId + ": "), [&] {
        M::TeamWarRequest request;
        request.TeamWarId = teamWarId;
        return ops_.GetWarStateAsync(request);
    });
}

TeamApi::Answer<M::TeamWarRankingResponse> TeamApi::GetWarRankingAsync(
    const std::string& teamWarId, const std::optional<std::string>& teamId) {
    return Guarded(Prefixed("Error getting war ranking " + teamWarId + ": "), [&] {
        M::TeamWarRankingRequest request;
        request.TeamWarId = teamWarId;
        // The optional is assigned whole, so none stays none and isn't turned into an empty
        // string. The log text names the war alone, with or without a team.
        request.TeamId = teamId;
        return ops_.GetWarRankingAsync(request);
    });
}

TeamApi::Answer<M::TeamWarRankingResponse> TeamApi::GetWarPhaseRankingAsync(
    const std::string& teamWarId, std::int32_t phase, const std::optional<std::string>& teamId) {
    const auto text = [&](const std::string& message) {
        return "Error getting war phase ranking " + teamWarId + " phase " + std::to_string(phase) +
               ": " + message;
    };
    return Guarded(text, [&] {
        M::TeamWarPhaseRankingRequest request;
        request.Phase = phase;
        request.TeamWarId = teamWarId;
        request.TeamId = teamId;
        return ops_.GetWarPhaseRankingAsync(request);
    });
}

engine::Task<void> TeamApi::AddWarScoreAsync(const std::string& teamWarId, std::int64_t score,
                                             std::int32_t phase) {
    const auto text = [&](const std::string& message) {
        // The plus sign is fixed text, not the sign of the score. War "w1", score 50, phase 2 and
        // the message "timeout" give "Error adding war score w1 +50 (phase 2): timeout".
        return "Error adding war score " + teamWarId + " +" + std::to_string(score) + " (phase " +
               std::to_string(phase) + "): " + message;
    };
    return Guarded(text, [&] {
        M::TeamWarAddScoreRequest request;
        request.TeamWarId = teamWarId;
        request.Score = score;
        request.Phase = phase;
        return ops_.AddWarScoreAsync(request);
    });
}
