/*
 * Implements the lookups and copies of the player records and the body that saves the own record.
 * Both FillBaseData overloads go through CopyShared, so a full record and a board row fill the
 * same fields of a row.
 */
#include "social/core/Player.h"

#include <nlohmann/json.hpp>

#include "social/teams/TeamService.h"

namespace TarvelonSocial::Model {

engine::Task<void> Player::UpdateStatAsync(std::string statId, StatOp op, std::int64_t value) {
    return TeamService::UpdatePlayerStatAsync(std::move(statId), op, value);
}

// A result of 0 is ambiguous: the stat may be missing or really stand at 0. With duplicates the
// first wins, so values 3 and 5 under one id give 3.
std::int64_t Player::GetStatValue(const std::string& statId) const {
    if (statId.empty()) return 0;
    for (const MemberStat& stat : stats)
        if (stat.StatMetaId == statId) return stat.Value;
    return 0;
}

namespace {

// The fields a board row shares with a player record.
template <class From>
void CopyShared(const From& from, BoardPlayer& to) {
    to.playerName = from.playerName;
    to.profilePicture = from.profilePicture;
    to.country = from.country;
    to.socialId = from.socialId;
    to.status = from.status;
    to.badge = from.badge;
    to.serverId = from.serverId;
}

}  // namespace

void BoardPlayer::FillBaseData(const Player& player) {
    CopyShared(player, *this);
}

void BoardPlayer::FillBaseData(const BoardPlayer& other) {
    CopyShared(other, *this);
    // Assigned as a whole, so a source without a team also clears the team this row had.
    teamInfo = other.teamInfo;
}

// Built field by field: a field added to BoardPlayer must also be added to CopyShared,
// FillBaseData or here, or clones lose it.
BoardPlayer BoardPlayer::Clone() const {
    BoardPlayer copy;
    copy.FillBaseData(*this);
    copy.score = score;
    return copy;
}

// The three strings are always set on this path, even when empty; only a default-constructed
// request leaves them without a value.
PlayerUpdateRequest::PlayerUpdateRequest(const Player& player)
    : playerName(player.playerName),
      profilePicture(player.profilePicture),
      content(player.content),
      status(player.status),
      badge(player.badge),
      level(player.level) {}

void PlayerUpdateRequest::ToJson(nlohmann::json& json) const {
    SocialBaseData::ToJson(json);
    sdkjson::Write(json, "player_name", playerName);
    sdkjson::Write(json, "profile_picture", profilePicture);
    sdkjson::Write(json, "content", content);
    json["status"] = status;
    json["badge"] = badge;
    json["level"] = level;
}

}  // namespace TarvelonSocial::Model
