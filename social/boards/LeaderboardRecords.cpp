/*
 * Writes the leaderboard request bodies in layers: each ToJson calls its base first, then adds its
 * own keys to the same object.
 */
#include "social/boards/LeaderboardRecords.h"

#include <nlohmann/json.hpp>

namespace TarvelonSocial::Model {

void BaseLeaderboardRequest::ToJson(nlohmann::json& j) const {
    SocialBaseData::ToJson(j);
    j["leaderboard_id"] = leaderboard_id;
}

void LeaderboardPlayerRequest::ToJson(nlohmann::json& j) const {
    BaseLeaderboardRequest::ToJson(j);
    j["score"] = score;
    j["operation"] = operation;
}

}  // namespace TarvelonSocial::Model
