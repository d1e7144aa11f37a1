/*
 * Sends the three leaderboard requests, and all of them take the same path: fill a request record,
 * turn it into JSON and hand it to Post with the callbacks. The endpoint table is looked up inside
 * each call, so a changed environment applies from the next request on. The outcome arrives later
 * through one of the callbacks.
 */
#include "social/boards/LeaderboardOps.h"

#include <utility>

#include "social/core/SocialUtils.h"

namespace M = TarvelonSocial::Model;

void LeaderboardOps::GetScore(std::int32_t leaderboardId, RowCallback onAnswer,
                              ErrorCallback onFailed, ErrorCallback onError) const {
    M::LeaderboardRequest request;
    request.leaderboard_id = leaderboardId;
    // Post takes the missing-answer callback before the HTTP-error one, the reverse of this
    // method's parameters. Both arrive as the same type, so swapping the two names would still
    // compile and misroute failures.
    Post<M::BoardPlayer>(Endpoints().UserEp, PrepareBodyJson(request), 0, std::move(onAnswer),
                         std::move(onError), FailedMessage(std::move(onFailed)));
}

void LeaderboardOps::GetLeaderboard(std::int32_t leaderboardId, BoardCallback onAnswer,
                                    ErrorCallback onFailed, ErrorCallback onError) const {
    M::LeaderboardRequest request;
    request.leaderboard_id = leaderboardId;
    Post<M::LeaderboardContainer>(Endpoints().BoardEp, PrepareBodyJson(request), 0,
                                  std::move(onAnswer), std::move(onError),
                                  FailedMessage(std::move(onFailed)));
}

void LeaderboardOps::UpdateScore(const M::BoardPlayer& /*boardPlayer*/, std::int32_t leaderboardId,
                                 const std::string& operation, std::int32_t score,
                                 RowCallback onAnswer, ErrorCallback onFailed,
                                 ErrorCallback onError) const {
    M::LeaderboardPlayerRequest request;
    request.leaderboard_id = leaderboardId;
    request.score = score;
    request.operation = operation;
    // The id travels twice, in the path and in the body: for id 7 the path ends in
    // "/leaderboard/7/score" and the body carries leaderboard_id 7.
    const std::string url = SocialUtils::FillPathPlaceholder(Endpoints().PlayerScoreEp, "{id}",
                                                             std::to_string(leaderboardId));
    Post<M::BoardPlayer>(url, PrepareBodyJson(request), 0, std::move(onAnswer), std::move(onError),
                         FailedMessage(std::move(onFailed)));
}
