#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "social/core/Player.h"
#include "social/core/SocialEvent.h"
#include "social/tournaments/TournamentRecords.h"
#include "social/tournaments/TournamentRepository.h"

// One of the player's completed runs, for the host: view the final board and
// claim the reward. Main thread only.
class TournamentResult {
public:
    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr const char* NotCompletedError = "Tournament is not completed.";

    // (tournament id, schedule id) after a successful claim, after its
    // `onResponse`. Any thread may subscribe; raised on the main thread.
    static inline SocialEvent<std::int32_t, std::int32_t> OnTournamentClaimed;

    explicit TournamentResult(TarvelonSocial::Model::TournamentData data) : TournamentData(data) {}

    TarvelonSocial::Model::TournamentData TournamentData;

    std::int32_t TournamentId() const { return TournamentData.tournamentID; }

    // Fresh, else the stored board, else an empty one.
    void GetBoard(std::function<void(std::vector<TarvelonSocial::Model::BoardPlayer>)> onResponse);
    // Only a completed run is claimed; otherwise nothing is sent.
    void Claim(std::function<void()> onResponse, ErrorCallback onError);

private:
    TournamentRepository _tournamentRepository;
};
