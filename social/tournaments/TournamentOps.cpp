/*
 * Turns each tournament operation into one request: the arguments go into a request record,
 * PrepareBodyJson makes the body, and the endpoint chosen from Endpoints() tells the operations
 * apart. The data requests go through Send, which sorts the outcome into an answer or one error
 * text. The two score uploads call Post directly, so that their caller sees other statuses and
 * error bodies itself. The health check shares none of that path: it is a bare GET driven by a
 * routine on the core. No state is kept here between calls.
 */
#include "social/tournaments/TournamentOps.h"

#include "platform/Routine.h"
#include "platform/net/WebRequest.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "social/core/SocialUtils.h"
#include "social/tournaments/TournamentRemoteKeys.h"

using namespace TarvelonSocial::Model;

namespace {

constexpr const char* kTag = "TOURNAMENT";
// Bound for the health check's body in the log, since that body can be a whole page.
constexpr std::size_t kLoggedBodyBytes = 512;

// Called for each request instead of stored, so a request uses the value ReadRemote gives at that
// moment. The score uploads do not use it; their caller passes a timeout.
int BaseTimeout() {
    return ReadRemote(TournamentRemoteKeys::BaseTimeout);
}

// The parameters are taken by value because they live in the coroutine's frame across the waits;
// references to the starter's arguments would dangle after the first suspension. One of the two
// callbacks runs, once, when the request is done; if the routine is destroyed while it waits,
// neither runs.
engine::Routine HealthCheckRoutine(std::string url, int timeoutSeconds,
                                   std::function<void()> onSuccess,
                                   GenericResponseOps::ErrorCallback onError) {
    engine::WebRequest request = engine::WebRequest::Get(std::move(url));
    // With 10 the request gets ten seconds; with 0 or a negative value it keeps the timeout it was
    // created with.
    if (timeoutSeconds > 0) request.timeoutSeconds = timeoutSeconds;
    // Declared after the request it is built from, so it is destroyed first, also when the routine
    // is dropped in mid-wait. The loop below polls once a frame and so does not block the main
    // thread.
    sdknet::InFlightRequest inFlight(request);
    while (!inFlight.Done()) co_await engine::NextFrame();
    // Read only after Done() has turned true.
    const engine::WebResponse& response = inFlight.Response();
    if (!response.IsSuccess()) {
        // Passes on the response's own message, even for an HTTP error status; the "Error <code>:
        // <message>" form belongs to the data requests.
        if (onError) onError(response.errorMessage);
        TarvelonLog::LogError(kTag, "Server health check failed: " + response.errorMessage);
    } else {
        // Success is settled by the status alone; the body is used just for the log line.
        if (onSuccess) onSuccess();
        TarvelonLog::Log(
            kTag, "Server is healthy: " + TarvelonLog::Shorten(response.body, kLoggedBodyBytes));
    }
}

}  // namespace

// The code comes from the parsed error record, not directly from the HTTP status. An ErrorCode of
// 12 with the Message "closed" gives "Error 12: closed".
std::string TournamentOps::HttpErrorText(const engine::WebResponse& failed) {
    const TournamentErrorResponse error = SocialUtils::GetTournamentErrorResponse(failed);
    return "Error " + std::to_string(error.ErrorCode) + ": " + error.Message;
}

// This and the two requests after it send the same argument-free body; only the endpoint and the
// answer type differ.
void TournamentOps::GetTournaments(AnswerCallback<TournamentsResponse> onAnswer,
                                   ErrorCallback onError) const {
    Send<TournamentsResponse>(Endpoints().TournamentsAll,
                              PrepareBodyJson(GeneralTournamentRequest()), BaseTimeout(),
                              std::move(onAnswer), std::move(onError));
}

// The answer holds id pairs only, so dates and state have to be looked up in the list from
// GetTournaments by both ids.
void TournamentOps::GetMyTournaments(AnswerCallback<MyTournamentsResponse> onAnswer,
                                     ErrorCallback onError) const {
    Send<MyTournamentsResponse>(Endpoints().TournamentsMine,
                                PrepareBodyJson(GeneralTournamentRequest()), BaseTimeout(),
                                std::move(onAnswer), std::move(onError));
}

// Unlike the joined list, this answer carries full run records and can be used without the general
// list.
void TournamentOps::GetMyTournamentResults(AnswerCallback<MyTournamentResultsResponse> onAnswer,
                                           ErrorCallback onError) const {
    Send<MyTournamentResultsResponse>(Endpoints().TournamentsResult,
                                      PrepareBodyJson(GeneralTournamentRequest()), BaseTimeout(),
                                      std::move(onAnswer), std::move(onError));
}

// Both ids are needed, since the tournament id alone does not say which run's board is meant.
void TournamentOps::GetBoard(std::int32_t tournamentId, std::int32_t scheduleId,
                             AnswerCallback<TournamentBoardResponse> onAnswer,
                             ErrorCallback onError) const {
    Send<TournamentBoardResponse>(Endpoints().TournamentGetBoardEp,
                                  PrepareBodyJson(TournamentRequest(tournamentId, scheduleId)),
                                  BaseTimeout(), std::move(onAnswer), std::move(onError));
}

// The answer includes the board's players, so a caller can show the board without a GetBoard right
// after joining.
void TournamentOps::JoinTournament(std::int32_t tournamentId, std::int32_t scheduleId,
                                   std::int32_t segmentId,
                                   AnswerCallback<TournamentJoinResponse> onAnswer,
                                   ErrorCallback onError) const {
    TournamentJoinRequest request;
    request.TournamentId = tournamentId;
    request.ScheduleId = scheduleId;
    request.SegmentId = segmentId;
    Send<TournamentJoinResponse>(Endpoints().TournamentJoinEp, PrepareBodyJson(request),
                                 BaseTimeout(), std::move(onAnswer), std::move(onError));
}

// The answer record is empty: the call of `onAnswer` is itself the news that the claim succeeded.
void TournamentOps::ClaimTournament(std::int32_t tournamentId, std::int32_t scheduleId,
                                    AnswerCallback<TournamentFinishResponse> onAnswer,
                                    ErrorCallback onError) const {
    Send<TournamentFinishResponse>(
        Endpoints().TournamentClaimEp,
        PrepareBodyJson(TournamentFinishRequest(tournamentId, scheduleId)), BaseTimeout(),
        std::move(onAnswer), std::move(onError));
}

void TournamentOps::AddMatch(std::int32_t tournamentId, std::int32_t scheduleId,
                             std::vector<ScoreUpdate> scoreUpdates,
                             AnswerCallback<nlohmann::json> onAnswer, ErrorCallback onError) const {
    TournamentAddMatchRequest request;
    request.TournamentId = tournamentId;
    request.ScheduleId = scheduleId;
    request.ScoreUpdates = std::move(scoreUpdates);
    Send<nlohmann::json>(Endpoints().TournamentAddMatchEp, PrepareBodyJson(request), BaseTimeout(),
                         std::move(onAnswer), std::move(onError));
}

// The answer type is the vector itself because the body is a bare array; a record with a "matches"
// member would not fit it.
void TournamentOps::ListMatches(std::int32_t tournamentId, std::int32_t scheduleId,
                                AnswerCallback<TournamentMatchList> onAnswer,
                                ErrorCallback onError) const {
    Send<TournamentMatchList>(
        Endpoints().TournamentListMatchesEp,
        PrepareBodyJson(TournamentListMatchesRequest(tournamentId, scheduleId)), BaseTimeout(),
        std::move(onAnswer), std::move(onError));
}

// Post is used without Send's sorting: an answer of status 202 reaches `onAnswer` here, while Send
// would report it through `onError`. The caller therefore has to check the status before it counts
// the score as added.
void TournamentOps::AddScore(std::int32_t score, std::int32_t tournamentId, std::int32_t scheduleId,
                             int timeoutSeconds,
                             AnswerCallback<TournamentAddScoreResponse> onAnswer,
                             ErrorCallback onError, FailedResponseCallback onFailed) const {
    TournamentAddScoreRequest request;
    request.TournamentId = tournamentId;
    request.ScheduleId = scheduleId;
    request.Score = score;
    Post<TournamentAddScoreResponse>(Endpoints().TournamentAddScoreEp, PrepareBodyJson(request),
                                     timeoutSeconds, std::move(onAnswer), std::move(onError),
                                     std::move(onFailed));
}

// One pair of ids covers the whole batch, so scores of different runs need separate calls. An
// empty batch is not filtered out here; it is sent like the others.
void TournamentOps::AddScores(std::int32_t tournamentId, std::int32_t scheduleId,
                              std::vector<PlayerScore> scores, int timeoutSeconds,
                              AnswerCallback<TournamentBulkAddScoresResponse> onAnswer,
                              ErrorCallback onError, FailedResponseCallback onFailed) const {
    TournamentAddScoresRequest request;
    request.TournamentId = tournamentId;
    request.ScheduleId = scheduleId;
    request.PlayerScores = std::move(scores);
    Post<TournamentBulkAddScoresResponse>(
        Endpoints().TournamentAddScoresEp, PrepareBodyJson(request), timeoutSeconds,
        std::move(onAnswer), std::move(onError), std::move(onFailed));
}

void TournamentOps::TournamentHealthCheck(std::function<void()> onSuccess,
                                          ErrorCallback onError) const {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) {
        // Runs before this method returns, so the caller must be ready to hear the failure inside
        // its own call.
        if (onError) onError(NoCoreError);
        return;
    }
    // The address and the timeout, which has its own remote key, are read now and moved into the
    // routine; later changes do not touch a check already started.
    core->StartCoroutine(HealthCheckRoutine(Endpoints().HealthCheckEp,
                                            ReadRemote(TournamentRemoteKeys::HealthCheckTimeout),
                                            std::move(onSuccess), std::move(onError)));
}
