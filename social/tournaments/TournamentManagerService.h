#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Event.h"
#include "platform/Routine.h"
#include "social/core/SocialEvent.h"
#include "social/tournaments/Tournament.h"
#include "social/tournaments/TournamentOps.h"
#include "social/tournaments/TournamentRecords.h"
#include "social/tournaments/TournamentRepository.h"
#include "social/tournaments/TournamentResult.h"

// Keeps the client's view of tournaments in step with the backend: the runs
// of the current list (with which of them the player joined), the player's
// completed runs, and an estimate of the backend's clock. A routine on the
// SDK core refreshes on real time, faster while a run is about to end;
// the lists are rebuilt only when the backend's list changed, and queued
// offline scores are uploaded for runs still running and dropped for the
// others. Backend failures are invisible here: every read is answered with
// stored or empty data. Main thread only.
class TournamentManagerService : public std::enable_shared_from_this<TournamentManagerService> {
public:
    struct UpdateConfig {
        float CheckInterval = 30.0f;      // seconds of real time
        float EndingSoonInterval = 5.0f;  // while a run ends within CheckInterval
    };

    struct TournamentManagerState {
        std::vector<std::shared_ptr<Tournament>> Tournaments;
        std::vector<std::shared_ptr<TournamentResult>> TournamentResults;
        std::int64_t ServerTime = 0;  // Unix seconds, as the backend last said
        bool IsInitialized = false;
    };

    // Reads the intervals from remote configuration and follows joins and
    // claims of every tournament object.
    static std::shared_ptr<TournamentManagerService> Create();
    ~TournamentManagerService();
    TournamentManagerService(const TournamentManagerService&) = delete;
    TournamentManagerService& operator=(const TournamentManagerService&) = delete;

    // After every change of the lists, except the one that initialised.
    SocialEvent<> OnTournamentsUpdated;

    // The first call fetches the lists, then the service counts as
    // initialised for good, `onInitialized` runs and the refresh routine
    // starts. A later call starts nothing: its `onInitialized` runs with the
    // first one's, or at once when the service is initialised.
    void Init(std::function<void()> onInitialized);

    // None before initialisation (logged).
    std::optional<std::vector<std::shared_ptr<Tournament>>> GetTournaments() const;
    std::shared_ptr<Tournament> GetTournamentById(std::int32_t tournamentId) const;
    // Of the results of the tournament, the one with the highest schedule id.
    std::shared_ptr<TournamentResult> GetTournamentResultById(std::int32_t tournamentId) const;
    // The backend's clock: the last server time plus the whole seconds of
    // real time since it was set.
    std::int64_t GetServerTime() const;
    // The backend's health check.
    void IsOnline(std::function<void(bool)> callback) const;

    bool IsInitialized() const { return _tournamentManagerState.IsInitialized; }
    const UpdateConfig& Config() const { return _config; }
    // What the refresh routine waits after starting a fetch now.
    float NextRefreshInterval() const;

    struct CreationKey {
    private:
        friend class TournamentManagerService;
        CreationKey() = default;
    };
    TournamentManagerService(CreationKey, UpdateConfig config) : _config(config) {}

private:
    // One fetch at once, then one after each wait, while the service lives.
    static engine::Routine RefreshRoutine(std::weak_ptr<TournamentManagerService> service);
    void Fetch(bool initial, std::function<void()> completion);
    void OnTournamentList(bool initial, TarvelonSocial::Model::TournamentsResponse answer,
                          std::function<void()> completion);
    void ApplyChangedLists(bool initial, const TarvelonSocial::Model::TournamentsResponse& answer,
                           const TarvelonSocial::Model::MyTournamentsResponse& joined,
                           const TarvelonSocial::Model::MyTournamentResultsResponse& results,
                           const std::function<void()>& completion);
    void InitialFetchDone();
    bool ListChanged(const std::vector<TarvelonSocial::Model::TournamentData>& fresh) const;
    void MergeTournaments(const std::vector<TarvelonSocial::Model::TournamentData>& fresh);
    void ApplyJoined(const TarvelonSocial::Model::MyTournamentsResponse& joined);
    void RebuildResults(const TarvelonSocial::Model::MyTournamentResultsResponse& results);
    void SyncOfflineScores() const;
    void SetServerTime(std::int64_t serverTime);
    void OnTournamentJoined();
    void OnTournamentClaimed();
    std::shared_ptr<Tournament> FindTournament(std::int32_t tournamentId) const;
    bool LogIfNotInitialized() const;

    TournamentRepository _tournamentRepository;
    TournamentOps _tournamentOps;
    TournamentManagerState _tournamentManagerState;
    const UpdateConfig _config;
    // Time::realtimeSinceStartup when ServerTime was last set.
    double _lastServerTimeUpdateTime = 0.0;
    bool initialFetchOnTheWay_ = false;
    std::vector<std::function<void()>> pendingInitCallbacks_;
    engine::EventHandle joinedHandle_;
    engine::EventHandle claimedHandle_;
};
