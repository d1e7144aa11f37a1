#pragma once

#include "social/tournaments/TournamentOps.h"

// The tournament manager's own request; nothing calls it.
class TournamentManagerOps : public TournamentOps {
public:
    // Like the data requests, without a time-out of its own.
    void GetTournamentInitialConfig(
        AnswerCallback<TarvelonSocial::Model::TournamentInitResponse> onAnswer,
        ErrorCallback onError) const;
};
