#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "social/core/SocialEvent.h"
#include "social/tournaments/Tournament.h"
#include "social/tournaments/TournamentManagerService.h"
#include "social/tournaments/TournamentResult.h"

// The host's entry to tournaments: the one TournamentManagerService, created
// on first use, living until the process ends. This game never calls Init.
// Main thread only.
class TournamentManager {
public:
    static TournamentManagerService& Service();

    static void Init(std::function<void()> onInitialized) {
        Service().Init(std::move(onInitialized));
    }
    static std::optional<std::vector<std::shared_ptr<Tournament>>> GetTournaments() {
        return Service().GetTournaments();
    }
    static std::shared_ptr<Tournament> GetTournamentById(std::int32_t tournamentId) {
        return Service().GetTournamentById(tournamentId);
    }
    static std::shared_ptr<TournamentResult> GetTournamentResultById(std::int32_t tournamentId) {
        return Service().GetTournamentResultById(tournamentId);
    }
    static std::int64_t GetServerTime() { return Service().GetServerTime(); }
    static void IsOnline(std::function<void(bool)> callback) {
        Service().IsOnline(std::move(callback));
    }
    // Subscribe and unsubscribe here.
    static SocialEvent<>& OnTournamentsUpdated() { return Service().OnTournamentsUpdated; }

    // Drops the service; its routine and answers still on the way end
    // without effect. For tests.
    static void ResetForTests();
};
