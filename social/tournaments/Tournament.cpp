/*
 * Carries out the host's actions on one run by passing its tournament and schedule ids to the
 * repository and handing the answers back. Join needs a running run, while AddScore and AddMatch
 * also need HasJoined, which a successful join sets. ListMatches and GetBoard ask without any
 * check. Answer callbacks hold a weak pointer or copies of what they need, since the host may drop
 * the object before the answer comes. The time left needs no request and is worked out from the
 * run's dates and the manager's server clock.
 */
#include "social/tournaments/Tournament.h"

#include "platform/Saturating.h"
#include "social/core/Social.h"
#include "social/tournaments/TournamentDataStore.h"
#include "social/tournaments/TournamentManager.h"

using namespace TarvelonSocial::Model;

std::shared_ptr<Tournament> Tournament::Create(TarvelonSocial::Model::TournamentData data) {
    return std::make_shared<Tournament>(CreationKey{}, data);
}

void Tournament::Join(BoardCallback onResponse, ErrorCallback onError, std::int32_t segmentId) {
    if (!IsRunning()) {
        if (onError) onError(NotRunningError);
        return;
    }
    // Only the flag needs the object itself: the event and onResponse still run when the host has
    // dropped the tournament before the answer.
    _tournamentRepository.JoinTournament(
        TournamentData.tournamentID, TournamentData.scheduleID, segmentId,
        [self = weak_from_this(), onResponse](TournamentJoinResponse answer) {
            if (auto tournament = self.lock()) tournament->HasJoined = true;
            OnTournamentJoined.Invoke();
            if (onResponse) onResponse(std::move(answer.boardPlayers));
        },
        std::move(onError));
}

void Tournament::AddScore(std::int32_t score, std::function<void()> onResponse,
                          ErrorCallback onError) {
    // Copied up front because onError may drop the last owner of this object; the delete that
    // follows it then touches only these locals.
    const std::int32_t tournamentId = TournamentData.tournamentID;
    const std::int32_t scheduleId = TournamentData.scheduleID;
    if (!HasJoined || !IsRunning()) {
        if (onError) onError(CannotAddScoreError);
        TournamentDataStore::Instance().DeleteOfflineScores(tournamentId, scheduleId);
        return;
    }
    _tournamentRepository.AddScore(
        tournamentId, scheduleId, score,
        [repository = _tournamentRepository, tournamentId, scheduleId,
         onResponse](std::int32_t accepted) {
            // Runs on a captured copy of the repository, so it works without the tournament.
            // onResponse waits for this second answer and therefore finds the stored board already
            // raised.
            repository.GetBoard(
                tournamentId, scheduleId,
                [tournamentId, scheduleId, accepted, onResponse](TournamentBoardResponse board) {
                    // An own record without a social id matches nobody's row.
                    const std::string ownId = Social::Instance().GetPlayer().socialId;
                    // With 30 accepted, an own row of 120 is stored as 150, and the other players'
                    // rows keep their scores.
                    for (BoardPlayer& row : board.boardPlayers)
                        if (!ownId.empty() && row.socialId == ownId)
                            row.score = engine::SaturatingAdd(row.score, accepted);
                    TournamentDataStore::Instance().SetTournamentBoardResponse(tournamentId,
                                                                               scheduleId, board);
                    if (onResponse) onResponse();
                });
        },
        std::move(onError));
}

void Tournament::AddMatch(std::vector<ScoreUpdate> scoreUpdates, std::function<void()> onResponse,
                          ErrorCallback onError) {
    // A refusal here leaves the run's offline scores alone, unlike one in AddScore.
    if (!HasJoined || !IsRunning()) {
        if (onError) onError(CannotAddMatchError);
        return;
    }
    _tournamentRepository.AddMatch(TournamentData.tournamentID, TournamentData.scheduleID,
                                   std::move(scoreUpdates), std::move(onResponse),
                                   std::move(onError));
}

void Tournament::ListMatches(std::function<void(TournamentMatchList)> onResponse,
                             ErrorCallback onError) {
    _tournamentRepository.ListMatches(TournamentData.tournamentID, TournamentData.scheduleID,
                                      std::move(onResponse), std::move(onError));
}

void Tournament::GetBoard(BoardCallback onResponse) {
    _tournamentRepository.GetBoard(
        TournamentData.tournamentID, TournamentData.scheduleID,
        [onResponse = std::move(onResponse)](TournamentBoardResponse board) {
            if (onResponse) onResponse(std::move(board.boardPlayers));
        });
}

std::int64_t Tournament::GetRemainingSeconds() const {
    const std::int64_t now = TournamentManager::GetServerTime();
    std::int64_t remaining = 0;
    // A running run that ends at 1000 has 60 seconds left at server time 940. A pending one whose
    // start was 900 gives -40 at that time, which the return turns into 0.
    switch (TournamentData.tournamentState) {
        case TournamentState::Running:
            remaining = engine::SaturatingSub(TournamentData.endDateUnix, now);
            break;
        case TournamentState::Pending:
            remaining = engine::SaturatingSub(TournamentData.startDateUnix, now);
            break;
        case TournamentState::Completed:
            break;
    }
    return remaining > 0 ? remaining : 0;
}
