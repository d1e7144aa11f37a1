#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "social/tournaments/TournamentOps.h"
#include "social/tournaments/TournamentRecords.h"
#include "social/tournaments/TournamentRequests.h"

// The tournament objects' and the manager's way to the backend, usable
// offline: list and board reads store each good answer and otherwise answer
// with the stored copy (or an empty one), and a score that cannot be posted
// is kept as an offline score, reported as accepted and uploaded later.
// Callbacks run on the main thread; none holds on to the repository, which
// may go away while its requests run.
class TournamentRepository {
public:
    using ErrorCallback = std::function<void(const std::string&)>;
    template <class T>
    using Callback = std::function<void(T)>;

    static constexpr const char* TournamentEndedError = "Tournament has ended";

    // Always answered, exactly once. Offline "server_time" is the device's
    // UTC time, never the stored one.
    void GetTournaments(Callback<TarvelonSocial::Model::TournamentsResponse> callback) const;
    void GetMyTournaments(Callback<TarvelonSocial::Model::MyTournamentsResponse> callback) const;
    void GetMyTournamentResults(
        Callback<TarvelonSocial::Model::MyTournamentResultsResponse> callback) const;
    void GetBoard(std::int32_t tournamentId, std::int32_t scheduleId,
                  Callback<TarvelonSocial::Model::TournamentBoardResponse> callback) const;

    // An answer without a record hands `onResponse` an empty one.
    void JoinTournament(std::int32_t tournamentId, std::int32_t scheduleId, std::int32_t segmentId,
                        Callback<TarvelonSocial::Model::TournamentJoinResponse> onResponse,
                        ErrorCallback onError) const;
    void ClaimTournament(std::int32_t tournamentId, std::int32_t scheduleId,
                         std::function<void()> onResponse, ErrorCallback onError) const;
    // `onSuccess` hears the amount the backend added, or the score itself
    // when it was kept offline; `onError` hears TournamentEndedError when the
    // backend says the run is over (its offline scores are dropped then).
    void AddScore(std::int32_t tournamentId, std::int32_t scheduleId, std::int32_t score,
                  Callback<std::int32_t> onSuccess, ErrorCallback onError) const;
    void AddMatch(std::int32_t tournamentId, std::int32_t scheduleId,
                  std::vector<TarvelonSocial::Model::ScoreUpdate> scoreUpdates,
                  std::function<void()> onSuccess, ErrorCallback onError) const;
    void ListMatches(std::int32_t tournamentId, std::int32_t scheduleId,
                     Callback<TarvelonSocial::Model::TournamentMatchList> onResponse,
                     ErrorCallback onError) const;

    // Uploads the run's offline scores at once; those sent leave the store
    // once the backend answered. A run whose upload is on the way is skipped.
    void SyncOfflineScores(std::int32_t tournamentId, std::int32_t scheduleId) const;

private:
    TournamentOps _tournamentOps;
};
