/*
 * Declares the team operations and holds the one template their POSTs run through.
 * MakeRequestAsync bridges the callback style of Post to an awaitable task: it serialises the
 * request, hands Post three callbacks that share one completion source, and returns that source's
 * task. Whichever callback runs, the awaiting caller sees one of two outcomes, an optional answer
 * or an exception. The typed methods only choose endpoint and answer type, so a change to the
 * status or error handling here reaches all of them except the health check.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/async/TaskCompletionSource.h"
#include "sdk/RemoteConfig.h"
#include "social/core/GenericResponseOps.h"
#include "social/core/Player.h"
#include "social/core/SocialExceptions.h"
#include "social/core/SocialUtils.h"
#include "social/core/TeamRequests.h"
#include "social/core/TeamResponses.h"
#include "social/core/TopStatResponses.h"

namespace TeamRemoteKeys {
// Seconds.
inline constexpr RemoteConfigKey<std::int32_t> BaseTimeout{"team_base_timeout", 30};
// A key of its own, so the limit of the health check can be tuned without touching that of the
// team requests.
inline constexpr RemoteConfigKey<std::int32_t> HealthCheckTimeout{"team_health_check_timeout", 5};
}  // namespace TeamRemoteKeys

// The team, co-op event and team war requests. Each call sends its request
// before it returns, so it is on its way whether or not the task is awaited;
// the task yields the parsed answer (none for an empty body) or fails with a
// TeamOperationException. A request that cannot be built throws from the
// call itself. Main thread only.
class TeamOps : public GenericResponseOps {
public:
    // Has two layers a caller must tell apart: a failed task throws when awaited, while a
    // successful one may still hold no value. Check the optional before reading the answer.
    template <class T>
    using Answer = engine::Task<std::optional<T>>;

    // The signed POST of every team operation; 200 and 201 are successes,
    // the first completion wins.
    template <class T, class R>
    Answer<T> MakeRequestAsync(const std::string& url, const R& data) const {
        // Captured by copy in each callback below, because this function may return before they
        // run and a reference to the local would dangle. The copies all complete the one task
        // returned at the end.
        engine::TaskCompletionSource<std::optional<T>> source;
        // Read again for each request, so no timeout is cached between calls.
        const int timeout = ReadRemote(TeamRemoteKeys::BaseTimeout);
        // Built before Post, so a serialising failure throws out of this function while nothing
        // has been sent. Only this string goes on to Post; no callback captures `data`, so it need
        // not outlive the call.
        std::string body = PrepareBodyJson(data);
        Post<T>(
            url, std::move(body), timeout,
            [source](const GenericResponse<T>& answer) {
                // Reaching this callback is not yet success, since the status is checked here as
                // well. An answer with 204, for instance, fails the task.
                if (answer.responseCode == 200 || answer.responseCode == 201) {
                    // An absent `data` still counts as success and reaches the caller as an empty
                    // optional.
                    source.TrySetResult(answer.data);
                } else {
                    // The answer's own message wins; the status text only fills in for an empty
                    // one, so a bare 204 gives "Unexpected response status 204". The exception is
                    // wrapped in a pointer, not thrown, because a throw would go to whoever runs
                    // the callback and leave the task pending.
                    source.TrySetException(std::make_exception_ptr(TeamOperationException(
                        answer.errorMessage.empty()
                            ? "Unexpected response status " + std::to_string(answer.responseCode)
                            : answer.errorMessage)));
                }
            },
            [source](const std::string& text) {
                // Only a text is at hand in this callback, so the exception is built without the
                // error code, status and body that the next one supplies.
                source.TrySetException(std::make_exception_ptr(TeamOperationException(text)));
            },
            [source](const engine::WebResponse& failed) {
                const TournamentErrorResponse error =
                    SocialUtils::GetTournamentErrorResponse(failed);
                // Carries the parsed message and code together with the raw status and body, so a
                // handler can branch on the code and still log what was received.
                source.TrySetException(std::make_exception_ptr(TeamOperationException(
                    error.Message, error.ErrorCode, failed.status, failed.body)));
            });
        return source.GetTask();
    }

    // Yields the same list type as SearchTeamsAsync, so a team list can be filled from either
    // call.
    Answer<TarvelonSocial::Model::TeamsListResponse> SuggestTeamsAsync() const;
    Answer<TarvelonSocial::Model::TeamsListResponse> SearchTeamsAsync(
        const std::optional<std::string>& searchTerm) const;
    Answer<TarvelonSocial::Model::Player> GetPlayerAsync() const;
    // An unknown team and an empty body are different outcomes for the caller: a reported error
    // throws on await, an empty body gives no value.
    Answer<TarvelonSocial::Model::TeamResponse> GetTeamAsync(const std::string& teamId) const;

    Answer<TarvelonSocial::Model::TeamResponse> CreateTeamAsync(
        const TarvelonSocial::Model::CreateTeamRequest& request) const;
    Answer<TarvelonSocial::Model::TeamResponse> JoinTeamAsync(
        const TarvelonSocial::Model::JoinTeamRequest& request) const;
    Answer<TarvelonSocial::Model::TeamResponse> LeaveTeamAsync(
        const TarvelonSocial::Model::LeaveTeamRequest& request) const;
    Answer<TarvelonSocial::Model::TeamResponse> UpdateTeamAsync(
        const TarvelonSocial::Model::UpdateTeamRequest& request) const;
    Answer<TarvelonSocial::Model::TeamResponse> PromoteMemberAsync(
        const TarvelonSocial::Model::PromoteMemberRequest& request) const;
    Answer<TarvelonSocial::Model::TeamResponse> DemoteMemberAsync(
        const TarvelonSocial::Model::DemoteMemberRequest& request) const;
    Answer<TarvelonSocial::Model::TeamResponse> KickMemberAsync(
        const TarvelonSocial::Model::KickMemberRequest& request) const;
    Answer<TarvelonSocial::Model::JoinRequestsResponse> GetJoinRequestsAsync(
        const TarvelonSocial::Model::JoinRequestsRequest& request) const;
    Answer<TarvelonSocial::Model::PlayerJoinRequestsResponse> GetPlayerJoinRequestsAsync(
        const TarvelonSocial::Model::PlayerJoinRequestsRequest& request) const;
    // Returns a plain task, not an Answer, as do the other writes whose result is dropped:
    // awaiting it only tells success from failure. Leaving it unawaited hides a failure from the
    // caller.
    engine::Task<void> AcceptJoinRequestAsync(
        const TarvelonSocial::Model::AcceptJoinRequest& request) const;
    engine::Task<void> RejectJoinRequestAsync(
        const TarvelonSocial::Model::RejectJoinRequest& request) const;
    engine::Task<void> IncrementStat(
        const TarvelonSocial::Model::IncrementStatRequest& request) const;
    engine::Task<void> UpdateTeamStat(
        const TarvelonSocial::Model::UpdateStatRequest& request) const;
    engine::Task<void> UpdatePlayerStat(
        const TarvelonSocial::Model::UpdateStatRequest& request) const;
    Answer<TarvelonSocial::Model::TeamTopStatResponse> GetTeamTopStatAsync(
        const TarvelonSocial::Model::TopStatRequest& request) const;
    Answer<TarvelonSocial::Model::PlayerTopStatResponse> GetPlayerTopStatAsync(
        const TarvelonSocial::Model::TopStatRequest& request) const;

    // The reads and the reward check yield the event; the increment and the claim below yield
    // nothing, so the changed event has to be read with a separate call.
    Answer<TarvelonSocial::Model::TeamCoopEventResponse> GetTeamCoopEventAsync(
        const TarvelonSocial::Model::TeamCoopEventRequest& request) const;
    engine::Task<void> IncrementTeamCoopEventAsync(
        const TarvelonSocial::Model::TeamCoopEventIncrementRequest& request) const;
    engine::Task<void> SetTeamCoopEventClaimedAsync(
        const TarvelonSocial::Model::TeamCoopEventSetClaimedRequest& request) const;
    Answer<TarvelonSocial::Model::TeamCoopEventResponse> CheckTeamCoopEventRewardsAsync(
        const TarvelonSocial::Model::TeamCoopEventCheckRewardsRequest& request) const;

    Answer<TarvelonSocial::Model::TeamWarStateResponse> GetWarStateAsync(
        const TarvelonSocial::Model::TeamWarRequest& request) const;
    // Shares its answer type with GetWarPhaseRankingAsync; the request type is what keeps the two
    // calls from being confused.
    Answer<TarvelonSocial::Model::TeamWarRankingResponse> GetWarRankingAsync(
        const TarvelonSocial::Model::TeamWarRankingRequest& request) const;
    Answer<TarvelonSocial::Model::TeamWarRankingResponse> GetWarPhaseRankingAsync(
        const TarvelonSocial::Model::TeamWarPhaseRankingRequest& request) const;
    engine::Task<void> AddWarScoreAsync(
        const TarvelonSocial::Model::TeamWarAddScoreRequest& request) const;

    // An unsigned GET of the bare host. Never fails: any failure, also a
    // canceled `token`, is logged under "TEAM" and yields false.
    engine::Task<bool> IsServerHealthyAsync(engine::CancellationToken token = {}) const;
};
