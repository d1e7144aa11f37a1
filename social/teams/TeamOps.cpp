/*
 * Turns each team, co-op event and team war operation into one HTTP request: a method picks the
 * endpoint and the answer type, and MakeRequestAsync does the serialising, sending and completing.
 * Methods whose caller only needs to know that the request went through pass the task to Discard,
 * which keeps a failure but drops the answer. Request objects are read only during the call, so a
 * caller may destroy its request as soon as the method returns. The health check stands apart: it
 * is a coroutine with its own GET and turns failures into false.
 */
#include "social/teams/TeamOps.h"

#include <exception>

#include "platform/net/WebRequest.h"
#include "sdk/TarvelonLog.h"
#include "sdk/events/MetaDataUtils.h"

namespace M = TarvelonSocial::Model;

namespace {

// The parsed answer of a request whose caller needs none.
template <class T>
engine::Task<void> Discard(TeamOps::Answer<T> answer) {
    // Awaited and not just dropped, so a failure held by the answer is rethrown here and fails the
    // void task too. Taking `answer` by value keeps the inner task in this coroutine's frame while
    // it waits. The request is already on its way by now, because MakeRequestAsync was evaluated
    // as the argument.
    co_await std::move(answer);
}

}  // namespace

TeamOps::Answer<M::TeamsListResponse> TeamOps::SuggestTeamsAsync() const {
    M::SuggestTeamsRequest request;
    // Read at the moment of the call, so a level gained later only counts in a new request.
    request.Level = MetaDataUtils::GetInstance().GetCurrentLevel();
    return MakeRequestAsync<M::TeamsListResponse>(Endpoints().GetTeamsEp, request);
}

TeamOps::Answer<M::TeamsListResponse> TeamOps::SearchTeamsAsync(
    const std::optional<std::string>& searchTerm) const {
    M::SearchTeamsRequest request;
    // An absent term is passed on as absent, not turned into an empty string.
    request.SearchTerm = searchTerm;
    return MakeRequestAsync<M::TeamsListResponse>(Endpoints().SearchTeamsEp, request);
}

// Takes no id and sends a default-constructed request, so a caller cannot use it to ask for a
// chosen player.
TeamOps::Answer<M::Player> TeamOps::GetPlayerAsync() const {
    return MakeRequestAsync<M::Player>(Endpoints().PlayerEp, M::PlayerRequest());
}

TeamOps::Answer<M::TeamResponse> TeamOps::GetTeamAsync(const std::string& teamId) const {
    M::GetTeamRequest request;
    request.TeamId = teamId;
    return MakeRequestAsync<M::TeamResponse>(Endpoints().GetTeamDetailEp, request);
}

TeamOps::Answer<M::TeamResponse> TeamOps::CreateTeamAsync(
    const M::CreateTeamRequest& request) const {
    return MakeRequestAsync<M::TeamResponse>(Endpoints().CreateTeamEp, request);
}

TeamOps::Answer<M::TeamResponse> TeamOps::JoinTeamAsync(const M::JoinTeamRequest& request) const {
    return MakeRequestAsync<M::TeamResponse>(Endpoints().JoinTeamEp, request);
}

TeamOps::Answer<M::TeamResponse> TeamOps::LeaveTeamAsync(const M::LeaveTeamRequest& request) const {
    return MakeRequestAsync<M::TeamResponse>(Endpoints().LeaveTeamEp, request);
}

TeamOps::Answer<M::TeamResponse> TeamOps::UpdateTeamAsync(
    const M::UpdateTeamRequest& request) const {
    return MakeRequestAsync<M::TeamResponse>(Endpoints().UpdateTeamEp, request);
}

// Like demotion and kicking, this yields the TeamResponse as it came; nothing local is updated
// from it here.
TeamOps::Answer<M::TeamResponse> TeamOps::PromoteMemberAsync(
    const M::PromoteMemberRequest& request) const {
    return MakeRequestAsync<M::TeamResponse>(Endpoints().PromoteTeamMemberEp, request);
}

TeamOps::Answer<M::TeamResponse> TeamOps::DemoteMemberAsync(
    const M::DemoteMemberRequest& request) const {
    return MakeRequestAsync<M::TeamResponse>(Endpoints().DemoteTeamMemberEp, request);
}

TeamOps::Answer<M::TeamResponse> TeamOps::KickMemberAsync(
    const M::KickMemberRequest& request) const {
    return MakeRequestAsync<M::TeamResponse>(Endpoints().KickTeamMemberEp, request);
}

TeamOps::Answer<M::JoinRequestsResponse> TeamOps::GetJoinRequestsAsync(
    const M::JoinRequestsRequest& request) const {
    return MakeRequestAsync<M::JoinRequestsResponse>(Endpoints().JoinRequestsEp, request);
}

TeamOps::Answer<M::PlayerJoinRequestsResponse> TeamOps::GetPlayerJoinRequestsAsync(
    const M::PlayerJoinRequestsRequest& request) const {
    return MakeRequestAsync<M::PlayerJoinRequestsResponse>(Endpoints().PlayerJoinRequestsEp,
                                                           request);
}

// The TeamResponse is parsed and then dropped, so success shows only as the task completing. A
// caller that needs the team as it stands afterwards has to ask for it, for example with
// GetTeamAsync.
engine::Task<void> TeamOps::AcceptJoinRequestAsync(const M::AcceptJoinRequest& request) const {
    return Discard(MakeRequestAsync<M::TeamResponse>(Endpoints().AcceptJoinEp, request));
}

engine::Task<void> TeamOps::RejectJoinRequestAsync(const M::RejectJoinRequest& request) const {
    return Discard(MakeRequestAsync<M::TeamResponse>(Endpoints().RejectJoinEp, request));
}

engine::Task<void> TeamOps::IncrementStat(const M::IncrementStatRequest& request) const {
    return Discard(MakeRequestAsync<M::TeamResponse>(Endpoints().IncrementStatEp, request));
}

// Takes the same UpdateStatRequest as UpdatePlayerStat, so the endpoint alone sets the two apart;
// a mix-up would still compile.
engine::Task<void> TeamOps::UpdateTeamStat(const M::UpdateStatRequest& request) const {
    return Discard(MakeRequestAsync<M::TeamResponse>(Endpoints().UpdateTeamStatEp, request));
}

engine::Task<void> TeamOps::UpdatePlayerStat(const M::UpdateStatRequest& request) const {
    return Discard(MakeRequestAsync<M::TeamResponse>(Endpoints().UpdatePlayerStatEp, request));
}

TeamOps::Answer<M::TeamTopStatResponse> TeamOps::GetTeamTopStatAsync(
    const M::TopStatRequest& request) const {
    return MakeRequestAsync<M::TeamTopStatResponse>(Endpoints().TeamTopStatEp, request);
}

// Shares TopStatRequest with GetTeamTopStatAsync but not the answer type, so endpoint and type
// argument have to be changed together.
TeamOps::Answer<M::PlayerTopStatResponse> TeamOps::GetPlayerTopStatAsync(
    const M::TopStatRequest& request) const {
    return MakeRequestAsync<M::PlayerTopStatResponse>(Endpoints().PlayerTopStatEp, request);
}

TeamOps::Answer<M::TeamCoopEventResponse> TeamOps::GetTeamCoopEventAsync(
    const M::TeamCoopEventRequest& request) const {
    return MakeRequestAsync<M::TeamCoopEventResponse>(Endpoints().TeamCoopEventEp, request);
}

engine::Task<void> TeamOps::IncrementTeamCoopEventAsync(
    const M::TeamCoopEventIncrementRequest& request) const {
    return Discard(
        MakeRequestAsync<M::TeamResponse>(Endpoints().TeamCoopEventIncrementEp, request));
}

engine::Task<void> TeamOps::SetTeamCoopEventClaimedAsync(
    const M::TeamCoopEventSetClaimedRequest& request) const {
    return Discard(
        MakeRequestAsync<M::TeamResponse>(Endpoints().TeamCoopEventSetClaimedEp, request));
}

// Keeps its answer, unlike the two co-op event writes above, and in the same type as
// GetTeamCoopEventAsync, so one piece of calling code can read both.
TeamOps::Answer<M::TeamCoopEventResponse> TeamOps::CheckTeamCoopEventRewardsAsync(
    const M::TeamCoopEventCheckRewardsRequest& request) const {
    return MakeRequestAsync<M::TeamCoopEventResponse>(Endpoints().TeamCoopEventCheckRewardsEp,
                                                      request);
}

TeamOps::Answer<M::TeamWarStateResponse> TeamOps::GetWarStateAsync(
    const M::TeamWarRequest& request) const {
    return MakeRequestAsync<M::TeamWarStateResponse>(Endpoints().TeamWarStateEp, request);
}

TeamOps::Answer<M::TeamWarRankingResponse> TeamOps::GetWarRankingAsync(
    const M::TeamWarRankingRequest& request) const {
    return MakeRequestAsync<M::TeamWarRankingResponse>(Endpoints().TeamWarRankingEp, request);
}

TeamOps::Answer<M::TeamWarRankingResponse> TeamOps::GetWarPhaseRankingAsync(
    const M::TeamWarPhaseRankingRequest& request) const {
    return MakeRequestAsync<M::TeamWarRankingResponse>(Endpoints().TeamWarPhaseRankingEp, request);
}

// Names TeamWarStateResponse where the other discarded writes name TeamResponse: the type argument
// sets what the body is parsed into, even though the value is then dropped.
engine::Task<void> TeamOps::AddWarScoreAsync(const M::TeamWarAddScoreRequest& request) const {
    return Discard(
        MakeRequestAsync<M::TeamWarStateResponse>(Endpoints().TeamWarAddScoreEp, request));
}

// Being a coroutine, unlike the methods above, it also catches a std::exception thrown while the
// request is set up, which then becomes false instead of leaving the call.
engine::Task<bool> TeamOps::IsServerHealthyAsync(engine::CancellationToken token) const {
    try {
        engine::WebRequest request = engine::WebRequest::Get(Endpoints().HealthCheckEp);
        request.timeoutSeconds = ReadRemote(TeamRemoteKeys::HealthCheckTimeout);
        const engine::WebResponse response = co_await request.SendAsync(std::move(token));
        // A response that arrives without success ends here, while a throw from SendAsync goes to
        // the catch below; both are logged and give false.
        if (!response.IsSuccess()) {
            TarvelonLog::LogError("TEAM", "Server health check failed: " + response.errorMessage);
            co_return false;
        }
        TarvelonLog::Log("TEAM", "Server is healthy: " + response.body);
        co_return true;
    } catch (const std::exception& e) {
        TarvelonLog::LogError("TEAM", std::string("Health check exception: ") + e.what());
        co_return false;
    }
}
