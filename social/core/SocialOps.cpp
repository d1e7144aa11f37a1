/*
 * Sends the fetch and the save of the own record as posts that differ in address, body and
 * timeout. The answer is handed on whole, so the caller has to check whether it carries a record.
 */
#include "social/core/SocialOps.h"

#include "social/core/TeamRequests.h"

using TarvelonSocial::Model::Player;

void SocialOps::FetchPlayer(int timeoutSeconds, AnswerCallback onAnswer, ErrorCallback onFailed,
                            ErrorCallback onError) const {
    Post<Player>(Endpoints().PlayerEp, PrepareBodyJson(TarvelonSocial::Model::PlayerRequest()),
                 timeoutSeconds, std::move(onAnswer), std::move(onError),
                 FailedMessage(std::move(onFailed)));
}

void SocialOps::SavePlayer(const Player& player, AnswerCallback onAnswer, ErrorCallback onFailed,
                           ErrorCallback onError) const {
    // Post takes the missing-answer handler before the HTTP-failure one, the reverse of this
    // method's parameter order.
    Post<Player>(Endpoints().PlayerUp,
                 PrepareBodyJson(TarvelonSocial::Model::PlayerUpdateRequest(player)), 0,
                 std::move(onAnswer), std::move(onError), FailedMessage(std::move(onFailed)));
}
