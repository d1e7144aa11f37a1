#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/GenericResponse.h"
#include "social/core/GenericResponseOps.h"
#include "social/tournaments/TournamentRecords.h"
#include "social/tournaments/TournamentRequests.h"

// The tournament requests, each started on the SDK core. Unless told
// otherwise an operation hands `onAnswer` the whole answer of a 200 or 201
// (a 201 may carry data too) and `onError` one text: the answer's error text
// for any other status, "Error <code>: <message>" from the error body of an
// HTTP error status, or the transport's text when no answer came.
class TournamentOps : public GenericResponseOps {
public:
    template <class T>
    using AnswerCallback = std::function<void(const GenericResponse<T>&)>;

    void GetTournaments(AnswerCallback<TarvelonSocial::Model::TournamentsResponse> onAnswer,
                        ErrorCallback onError) const;
    void GetMyTournaments(AnswerCallback<TarvelonSocial::Model::MyTournamentsResponse> onAnswer,
                          ErrorCallback onError) const;
    void GetMyTournamentResults(
        AnswerCallback<TarvelonSocial::Model::MyTournamentResultsResponse> onAnswer,
        ErrorCallback onError) const;
    void GetBoard(std::int32_t tournamentId, std::int32_t scheduleId,
                  AnswerCallback<TarvelonSocial::Model::TournamentBoardResponse> onAnswer,
                  ErrorCallback onError) const;
    void JoinTournament(std::int32_t tournamentId, std::int32_t scheduleId, std::int32_t segmentId,
                        AnswerCallback<TarvelonSocial::Model::TournamentJoinResponse> onAnswer,
                        ErrorCallback onError) const;
    void ClaimTournament(std::int32_t tournamentId, std::int32_t scheduleId,
                         AnswerCallback<TarvelonSocial::Model::TournamentFinishResponse> onAnswer,
                         ErrorCallback onError) const;
    // The answer's body is any JSON; it is not read.
    void AddMatch(std::int32_t tournamentId, std::int32_t scheduleId,
                  std::vector<TarvelonSocial::Model::ScoreUpdate> scoreUpdates,
                  AnswerCallback<nlohmann::json> onAnswer, ErrorCallback onError) const;
    void ListMatches(std::int32_t tournamentId, std::int32_t scheduleId,
                     AnswerCallback<TarvelonSocial::Model::TournamentMatchList> onAnswer,
                     ErrorCallback onError) const;

    // The raw outcome: `onAnswer` hears an answer of any status, `onError` the
    // transport's text, `onFailed` the finished request of an HTTP error
    // status, so that the caller reads its error body.
    void AddScore(std::int32_t score, std::int32_t tournamentId, std::int32_t scheduleId,
                  int timeoutSeconds,
                  AnswerCallback<TarvelonSocial::Model::TournamentAddScoreResponse> onAnswer,
                  ErrorCallback onError, FailedResponseCallback onFailed) const;
    void AddScores(std::int32_t tournamentId, std::int32_t scheduleId,
                   std::vector<TarvelonSocial::Model::PlayerScore> scores, int timeoutSeconds,
                   AnswerCallback<TarvelonSocial::Model::TournamentBulkAddScoresResponse> onAnswer,
                   ErrorCallback onError, FailedResponseCallback onFailed) const;

    // A plain GET of the proxy root (no body, no signature, no header of
    // ours): any answer below 400 counts as healthy, whatever its body.
    void TournamentHealthCheck(std::function<void()> onSuccess, ErrorCallback onError) const;

    // The error text of an HTTP error status, from its error body.
    static std::string HttpErrorText(const engine::WebResponse& failed);

protected:
    // The shared path of the data requests; `timeoutSeconds` 0 means none.
    template <class T>
    static void Send(const std::string& url, std::string body, int timeoutSeconds,
                     AnswerCallback<T> onAnswer, ErrorCallback onError) {
        Post<T>(
            url, std::move(body), timeoutSeconds,
            [onAnswer, onError](const GenericResponse<T>& answer) {
                HandleResponse<T>(
                    &answer,
                    [&](const std::optional<T>&) {
                        if (onAnswer) onAnswer(answer);
                    },
                    onError);
            },
            onError,
            [onError](const engine::WebResponse& failed) {
                if (onError) onError(HttpErrorText(failed));
            });
    }
};
