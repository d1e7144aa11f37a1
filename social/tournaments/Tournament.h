#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "social/core/Player.h"
#include "social/core/SocialEvent.h"
#include "social/tournaments/TournamentRecords.h"
#include "social/tournaments/TournamentRepository.h"

// One run of a tournament in the manager's list, for the host: join it, post
// a score or a match, view its board and the time left. The manager keeps
// the same object for a tournament id across refreshes and replaces its
// data; a run the backend no longer lists is left Completed. Always held by
// a shared_ptr (Create), so a join answered after the host let go of the
// object is harmless. Main thread only.
class Tournament : public std::enable_shared_from_this<Tournament> {
public:
    using ErrorCallback = std::function<void(const std::string&)>;
    using BoardCallback = std::function<void(std::vector<TarvelonSocial::Model::BoardPlayer>)>;

    static constexpr const char* NotRunningError = "Tournament is not in a running state.";
    static constexpr const char* CannotAddScoreError = "Cannot add score to this tournament.";
    static constexpr const char* CannotAddMatchError = "Cannot add match to this tournament.";

    // After a successful join, before its `onResponse`. Any thread may
    // subscribe; raised on the main thread.
    static inline SocialEvent<> OnTournamentJoined;

    struct CreationKey {
    private:
        friend class Tournament;
        CreationKey() = default;
    };
    static std::shared_ptr<Tournament> Create(TarvelonSocial::Model::TournamentData data);
    Tournament(CreationKey, TarvelonSocial::Model::TournamentData data) : TournamentData(data) {}

    TarvelonSocial::Model::TournamentData TournamentData;
    // Set by a join and from the backend's joined list; cleared when the
    // run's schedule changes.
    bool HasJoined = false;

    std::int32_t TournamentId() const { return TournamentData.tournamentID; }
    std::int64_t StartTime() const { return TournamentData.startDateUnix; }
    std::int64_t EndTime() const { return TournamentData.endDateUnix; }
    bool IsRunning() const {
        return TournamentData.tournamentState == TarvelonSocial::Model::TournamentState::Running;
    }

    // `onResponse` hears the board the answer carries (empty when none).
    void Join(BoardCallback onResponse, ErrorCallback onError, std::int32_t segmentId);
    // On a joined, running run: posts the score (kept offline when it cannot
    // be), raises the own rows of the stored board by the amount accepted,
    // then `onResponse`. Refused otherwise, and the run's offline scores go.
    void AddScore(std::int32_t score, std::function<void()> onResponse, ErrorCallback onError);
    void AddMatch(std::vector<TarvelonSocial::Model::ScoreUpdate> scoreUpdates,
                  std::function<void()> onResponse, ErrorCallback onError);
    void ListMatches(std::function<void(TarvelonSocial::Model::TournamentMatchList)> onResponse,
                     ErrorCallback onError);
    // Fresh, else the stored board, else an empty one.
    void GetBoard(BoardCallback onResponse);
    // Until the start of a pending run, the end of a running one, on the
    // manager's server time; 0 for a completed run, never below 0.
    std::int64_t GetRemainingSeconds() const;

private:
    TournamentRepository _tournamentRepository;
};
