/*
 * Carries tournament calls to the backend through _tournamentOps and bridges failed calls with the
 * shared TournamentDataStore. The four fallback reads go through ReadWithFallback, which saves a
 * good answer before handing it on and turns a failure into stored or empty data, so their callers
 * hear no error. Joins, claims and match calls pass errors straight on and leave the store alone.
 * Scores move in two steps: AddScore keeps what it could not post, and SyncOfflineScores later
 * sends a run's kept scores in one request.
 */
#include "social/tournaments/TournamentRepository.h"

#include <memory>
#include <utility>

#include "platform/Clock.h"
#include "sdk/TarvelonLog.h"
#include "social/core/SocialUtils.h"
#include "social/tournaments/TournamentDataStore.h"
#include "social/tournaments/TournamentRemoteKeys.h"

using namespace TarvelonSocial::Model;

namespace {

constexpr const char* kTag = "TOURNAMENT";

TournamentDataStore& Store() {
    return TournamentDataStore::Instance();
}

// The backend's error codes for a run that is over.
bool TournamentHasEnded(const engine::WebResponse& failed) {
    const std::int64_t code = SocialUtils::GetTournamentErrorResponse(failed).ErrorCode;
    // Both ends count: 4002 and 4005 mean the run is over, 4001 and 4006 do not. Callers treat a
    // code outside the range as an ordinary failure and keep the scores.
    return code >= 4002 && code <= 4005;
}

// `send(onAnswer, onError)` runs a read; an answer with data is stored and
// handed on, anything else hands on `fallback()`.
template <class T, class Send, class StoreAnswer, class Fallback>
void ReadWithFallback(const Send& send, StoreAnswer store, Fallback fallback,
                      std::function<void(T)> callback) {
    // `send` is used only during this call, so the callers' send lambdas may capture `this` or
    // references. The two handlers outlive the call and therefore hold copies of `store`,
    // `fallback` and `callback`.
    send(
        [store, fallback, callback](const GenericResponse<T>& answer) {
            if (answer.data) {
                // Saved before the callback runs, and even when there is none, so code called from
                // it already finds the new answer in the store.
                store(*answer.data);
                if (callback) callback(*answer.data);
            } else if (callback) {
                // The fallback is built only now, so it reads the store as it is when the request
                // ends, including an answer another request saved meanwhile.
                callback(fallback());
            }
        },
        [fallback, callback](const std::string&) {
            if (callback) callback(fallback());
        });
}

}  // namespace

// The stored records hold nothing but their lists (and the server time,
// which a fallback never takes from the store).

void TournamentRepository::GetTournaments(Callback<TournamentsResponse> callback) const {
    ReadWithFallback<TournamentsResponse>(
        [this](auto onAnswer, auto onError) {
            _tournamentOps.GetTournaments(std::move(onAnswer), std::move(onError));
        },
        [](const TournamentsResponse& answer) { Store().SetTournaments(answer); },
        [] {
            TournamentsResponse fallback = Store().GetTournaments().value_or(TournamentsResponse{});
            // Set after value_or, so the stored copy and the empty record both get the present
            // time; a stored time would lag by the age of the copy.
            fallback.serverTime = engine::Clock::UtcNow().ToUnixSeconds();
            return fallback;
        },
        std::move(callback));
}

void TournamentRepository::GetMyTournaments(Callback<MyTournamentsResponse> callback) const {
    ReadWithFallback<MyTournamentsResponse>(
        [this](auto onAnswer, auto onError) {
            _tournamentOps.GetMyTournaments(std::move(onAnswer), std::move(onError));
        },
        [](const MyTournamentsResponse& answer) { Store().SetMyTournamentsResponse(answer); },
        [] { return Store().GetMyTournamentsResponse().value_or(MyTournamentsResponse{}); },
        std::move(callback));
}

void TournamentRepository::GetMyTournamentResults(
    Callback<MyTournamentResultsResponse> callback) const {
    ReadWithFallback<MyTournamentResultsResponse>(
        [this](auto onAnswer, auto onError) {
            _tournamentOps.GetMyTournamentResults(std::move(onAnswer), std::move(onError));
        },
        [](const MyTournamentResultsResponse& answer) { Store().SetMyTournamentResults(answer); },
        [] { return Store().GetMyTournamentResults().value_or(MyTournamentResultsResponse{}); },
        std::move(callback));
}

void TournamentRepository::GetBoard(std::int32_t tournamentId, std::int32_t scheduleId,
                                    Callback<TournamentBoardResponse> callback) const {
    // The ids are also the store's key, so an offline read of tournament 7, schedule 1 does not
    // get the board saved for schedule 2. Only the send lambda, which runs at once, takes them by
    // reference.
    ReadWithFallback<TournamentBoardResponse>(
        [&](auto onAnswer, auto onError) {
            _tournamentOps.GetBoard(tournamentId, scheduleId, std::move(onAnswer),
                                    std::move(onError));
        },
        [tournamentId, scheduleId](const TournamentBoardResponse& answer) {
            Store().SetTournamentBoardResponse(tournamentId, scheduleId, answer);
        },
        [tournamentId, scheduleId] {
            return Store()
                .GetTournamentBoardResponse(tournamentId, scheduleId)
                .value_or(TournamentBoardResponse{});
        },
        std::move(callback));
}

void TournamentRepository::JoinTournament(std::int32_t tournamentId, std::int32_t scheduleId,
                                          std::int32_t segmentId,
                                          Callback<TournamentJoinResponse> onResponse,
                                          ErrorCallback onError) const {
    // A join is not queued when it fails; the caller has to try again after `onError`.
    _tournamentOps.JoinTournament(
        tournamentId, scheduleId, segmentId,
        [onResponse =
             std::move(onResponse)](const GenericResponse<TournamentJoinResponse>& answer) {
            if (onResponse) onResponse(answer.data.value_or(TournamentJoinResponse{}));
        },
        std::move(onError));
}

void TournamentRepository::ClaimTournament(std::int32_t tournamentId, std::int32_t scheduleId,
                                           std::function<void()> onResponse,
                                           ErrorCallback onError) const {
    _tournamentOps.ClaimTournament(
        tournamentId, scheduleId,
        [onResponse = std::move(onResponse)](const GenericResponse<TournamentFinishResponse>&) {
            // The answer's record is not looked at, so a claim answered without data still counts
            // as done.
            if (onResponse) onResponse();
        },
        std::move(onError));
}

void TournamentRepository::AddScore(std::int32_t tournamentId, std::int32_t scheduleId,
                                    std::int32_t score, Callback<std::int32_t> onSuccess,
                                    ErrorCallback onError) const {
    // Kept for a later upload and confirmed as posted.
    auto keepOffline = [tournamentId, scheduleId, score, onSuccess] {
        // Saved before `onSuccess`, so a sync started from that callback already finds the score.
        Store().SaveOfflineScore(tournamentId, scheduleId, score);
        if (onSuccess) onSuccess(score);
    };
    // For a score of 50, an answer with addedScore 40 reports 40. An answer without data, a plain
    // error or a failed response with code 5000 stores 50 and reports 50. Code 4003 reports the
    // error and stores nothing.
    _tournamentOps.AddScore(
        score, tournamentId, scheduleId, ReadRemote(TournamentRemoteKeys::AddScoreTimeout),
        [keepOffline, onSuccess](const GenericResponse<TournamentAddScoreResponse>& answer) {
            if (!answer.data) {
                keepOffline();
            } else if (onSuccess) {
                onSuccess(answer.data->addedScore);
            }
        },
        [keepOffline](const std::string&) { keepOffline(); },
        [keepOffline, tournamentId, scheduleId, onError](const engine::WebResponse& failed) {
            if (!TournamentHasEnded(failed)) {
                keepOffline();
                return;
            }
            // Clears the whole run, not just this score, since older kept scores could not be
            // posted to it either.
            Store().DeleteOfflineScores(tournamentId, scheduleId);
            if (onError) onError(TournamentEndedError);
        });
}

void TournamentRepository::AddMatch(std::int32_t tournamentId, std::int32_t scheduleId,
                                    std::vector<ScoreUpdate> scoreUpdates,
                                    std::function<void()> onSuccess, ErrorCallback onError) const {
    // Unlike a score, a failed match is not kept, so `onError` is the only sign that the updates
    // did not go through.
    _tournamentOps.AddMatch(
        tournamentId, scheduleId, std::move(scoreUpdates),
        [onSuccess = std::move(onSuccess)](const GenericResponse<nlohmann::json>&) {
            if (onSuccess) onSuccess();
        },
        std::move(onError));
}

void TournamentRepository::ListMatches(std::int32_t tournamentId, std::int32_t scheduleId,
                                       Callback<TournamentMatchList> onResponse,
                                       ErrorCallback onError) const {
    // Not one of the fallback reads: nothing is stored, so a failure reaches `onError` and only an
    // answer without data becomes an empty list.
    _tournamentOps.ListMatches(
        tournamentId, scheduleId,
        [onResponse = std::move(onResponse)](const GenericResponse<TournamentMatchList>& answer) {
            if (onResponse) onResponse(answer.data.value_or(TournamentMatchList{}));
        },
        std::move(onError));
}

void TournamentRepository::SyncOfflineScores(std::int32_t tournamentId,
                                             std::int32_t scheduleId) const {
    // This one list is both what is sent and what is deleted afterwards. A score kept while the
    // upload is on its way is not in it and stays for the next sync.
    const std::vector<OfflineScore> kept = Store().GetOfflineScores(tournamentId, scheduleId);
    if (kept.empty()) return;
    // Two uploads of the same scores on the way could both count.
    std::shared_ptr<TournamentDataStore::UploadMark> mark =
        Store().ClaimUpload(tournamentId, scheduleId);
    // From here on each handler releases the mark first, whatever the outcome, so that the run can
    // be claimed again; a new handler has to do the same.
    if (!mark) return;
    std::vector<PlayerScore> scores;
    scores.reserve(kept.size());
    for (const OfflineScore& score : kept) scores.push_back({score.Score, score.Timestamp, false});
    _tournamentOps.AddScores(
        tournamentId, scheduleId, std::move(scores),
        ReadRemote(TournamentRemoteKeys::AddScoresTimeout),
        [tournamentId, scheduleId, kept,
         mark](const GenericResponse<TournamentBulkAddScoresResponse>&) {
            mark->Release();
            Store().DeleteOfflineScores(tournamentId, scheduleId, kept);
        },
        [tournamentId, mark](const std::string& error) {
            mark->Release();
            // The scores stay in the store for the next sync, and the log is the only report
            // because this method takes no callbacks.
            TarvelonLog::LogError(kTag, "Failed to sync scores for Tournament " +
                                            std::to_string(tournamentId) + ": " + error);
        },
        [tournamentId, scheduleId, mark](const engine::WebResponse& failed) {
            mark->Release();
            // A run that is over loses all its kept scores, even those added since the upload
            // began; with any other code they wait for the next sync.
            if (TournamentHasEnded(failed)) Store().DeleteOfflineScores(tournamentId, scheduleId);
        });
}
