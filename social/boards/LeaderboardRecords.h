#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "social/core/Player.h"
#include "social/core/SocialBaseData.h"
#include "social/core/WireRecord.h"

// The leaderboard's records and request bodies.
namespace TarvelonSocial::Model {

struct LeaderboardRecords {
    std::int64_t next = 0;  // Unix seconds of the next reset; 0: no schedule
    // None when the body has no "records".
    std::optional<std::vector<BoardPlayer>> records;

    // The rows, or a new empty list (not stored) when there are none.
    std::vector<BoardPlayer> GetRecords() const {
        return records.value_or(std::vector<BoardPlayer>{});
    }

    static constexpr const char* RecordName = "leaderboard records";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("next", r.next);
        f("records", r.records);
    }
};

struct LeaderboardContainer {
    std::string country;
    // None when the body lacks it; a board without "global" is no board.
    std::optional<LeaderboardRecords> global;
    std::optional<LeaderboardRecords> local;

    static constexpr const char* RecordName = "leaderboard";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("country", r.country);
        f("global", r.global);
        f("local", r.local);
    }
};

struct BaseLeaderboardRequest : SocialBaseData {
    std::int32_t leaderboard_id = 0;
    void ToJson(nlohmann::json& json) const override;
};

// The own-row and board fetches.
struct LeaderboardRequest : BaseLeaderboardRequest {};

struct LeaderboardPlayerRequest : BaseLeaderboardRequest {
    std::int32_t score = 0;
    std::string operation;  // "set" or "incr"
    void ToJson(nlohmann::json& json) const override;
};

// Records the backend defines that nothing here sends or reads.
enum class LeaderboardType : std::int32_t { Global = 0, Local = 1 };

struct LeaderboardConfigRequest : SocialBaseData {};

struct LeaderboardConfigResponse {
    std::int32_t global_leaderboard_id = 0;

    static constexpr const char* RecordName = "leaderboard config";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("global_leaderboard_id", r.global_leaderboard_id);
    }
};

struct LeaderboardResponse {
    std::int32_t score = 0;
    std::int32_t status = 0;
    std::string social_id;
    std::string player_name;
    std::string profile_picture;
    std::string team_id;
    std::string team_name;

    static constexpr const char* RecordName = "leaderboard response";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("score", r.score);
        f("status", r.status);
        f("social_id", r.social_id);
        f("player_name", r.player_name);
        f("profile_picture", r.profile_picture);
        f("team_id", r.team_id);
        f("team_name", r.team_name);
    }
};

}  // namespace TarvelonSocial::Model
