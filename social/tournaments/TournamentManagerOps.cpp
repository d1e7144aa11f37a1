/*
 * Asks for the tournaments' initial config through the inherited Send, with a default general
 * request as body and 0 for no time-out of its own.
 */
#include "social/tournaments/TournamentManagerOps.h"

using namespace TarvelonSocial::Model;

void TournamentManagerOps::GetTournamentInitialConfig(
    AnswerCallback<TournamentInitResponse> onAnswer, ErrorCallback onError) const {
    Send<TournamentInitResponse>(Endpoints().TournamentInit,
                                 PrepareBodyJson(GeneralTournamentRequest()), 0,
                                 std::move(onAnswer), std::move(onError));
}
