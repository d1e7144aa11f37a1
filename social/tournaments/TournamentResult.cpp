/*
 * Serves one finished run by passing its ids to the repository. Claim checks the state locally
 * before sending, and a successful claim is announced through the static event.
 */
#include "social/tournaments/TournamentResult.h"

using namespace TarvelonSocial::Model;

void TournamentResult::GetBoard(std::function<void(std::vector<BoardPlayer>)> onResponse) {
    _tournamentRepository.GetBoard(
        TournamentData.tournamentID, TournamentData.scheduleID,
        [onResponse = std::move(onResponse)](TournamentBoardResponse board) {
            if (onResponse) onResponse(std::move(board.boardPlayers));
        });
}

void TournamentResult::Claim(std::function<void()> onResponse, ErrorCallback onError) {
    if (TournamentData.tournamentState != TournamentState::Completed) {
        if (onError) onError(NotCompletedError);
        return;
    }
    // Copied so that the answer handler does not need this object, which may be gone or hold other
    // data by then.
    const std::int32_t tournamentId = TournamentData.tournamentID;
    const std::int32_t scheduleId = TournamentData.scheduleID;
    _tournamentRepository.ClaimTournament(
        tournamentId, scheduleId,
        [tournamentId, scheduleId, onResponse = std::move(onResponse)] {
            if (onResponse) onResponse();
            OnTournamentClaimed.Invoke(tournamentId, scheduleId);
        },
        std::move(onError));
}
