#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "social/core/SocialBaseData.h"
#include "social/core/TeamEnums.h"
#include "social/core/TeamResponses.h"
#include "social/core/WireRecord.h"

namespace TarvelonSocial::Model {

// A player's social record, the own one or another player's. A new record
// has every field empty or zero.
struct Player {
    std::string playerName;
    std::string country;
    std::string socialId;
    std::string profilePicture;
    std::string content;
    std::int32_t status = 0;
    std::int32_t badge = 0;
    std::int64_t level = 0;
    std::int32_t serverId = 0;
    // None when the player is in no team.
    std::optional<TeamResponse> team;
    std::vector<MemberStat> stats;

    Player Clone() const { return *this; }
    // The first stat with this id; 0 for an empty id or none matching.
    std::int64_t GetStatValue(const std::string& statId) const;
    // The team service's player-stat update; fails as that does.
    static engine::Task<void> UpdateStatAsync(std::string statId, StatOp op, std::int64_t value);

    static constexpr const char* RecordName = "player";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("player_name", r.playerName);
        f("country", r.country);
        f("social_id", r.socialId);
        f("profile_picture", r.profilePicture);
        f("content", r.content);
        f("status", r.status);
        f("badge", r.badge);
        f("level", r.level);
        f("server_id", r.serverId);
        f("team", r.team);
        f("stats", r.stats);
    }
};

struct TeamInfo {
    std::string teamId;
    std::string teamName;

    static constexpr const char* RecordName = "team_info";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("team_id", r.teamId);
        f("team_name", r.teamName);
    }
};

// One row of a leaderboard or tournament board.
struct BoardPlayer {
    std::string playerName;
    std::string country;
    std::string socialId;
    std::string profilePicture;
    std::int32_t status = 0;
    std::int32_t badge = 0;
    std::int32_t score = 0;
    std::int32_t serverId = 0;
    std::optional<TeamInfo> teamInfo;

    // Name, picture, country, social id, status, badge and server id; not the
    // score and not the team.
    void FillBaseData(const Player& player);
    // The same fields plus the team.
    void FillBaseData(const BoardPlayer& other);
    BoardPlayer Clone() const;
    // An empty TeamInfo when the row has none.
    TeamInfo GetTeamInfo() const { return teamInfo.value_or(TeamInfo{}); }

    static constexpr const char* RecordName = "board player";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("player_name", r.playerName);
        f("country", r.country);
        f("social_id", r.socialId);
        f("profile_picture", r.profilePicture);
        f("status", r.status);
        f("badge", r.badge);
        f("score", r.score);
        f("server_id", r.serverId);
        f("team_info", r.teamInfo);
    }
};

// Saves the own record: what a player may change of it. Country, social id,
// server id, team and stats are the backend's.
struct PlayerUpdateRequest : SocialBaseData {
    std::optional<std::string> playerName;
    std::optional<std::string> profilePicture;
    std::optional<std::string> content;
    std::int32_t status = 0;
    std::int32_t badge = 0;
    std::int64_t level = 0;

    PlayerUpdateRequest() = default;
    explicit PlayerUpdateRequest(const Player& player);
    void ToJson(nlohmann::json& json) const override;
};

}  // namespace TarvelonSocial::Model
