#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "platform/JsonRead.h"

// The small records of the play counters and milestone events. JSON names are
// the field names; a missing member keeps its default.

// The level being played (the preference "TarvelonSDK_CurrentLevel").
struct TarvelonLevel {
    std::int32_t level = 0;
    std::string original_level;   // the game's level id
    std::int64_t level_time = 0;  // ms since 1970 when the level started
};
void to_json(nlohmann::json& json, const TarvelonLevel& level);
void from_json(const nlohmann::json& json, TarvelonLevel& level);

// A dynamic event defined by the backend: send `token` to attribution when
// `condition` holds; a `unique` one at most once per install.
struct Events {
    std::string token;
    std::string condition;
    bool unique = false;
};
void from_json(const nlohmann::json& json, Events& events);

struct EventLogicResponse {
    std::vector<Events> events;
};
void from_json(const nlohmann::json& json, EventLogicResponse& response);

// A live-ops offer as shown to the player.
struct Offer {
    bool show = false;
    std::int32_t pop_up_type = 0;
    std::string offer_name;
    std::string segment;
    std::string status;
    std::int64_t timestamp = 0;
    nlohmann::json template_data;  // JSON "template": the screen's layout
    nlohmann::json template_fields;
};
void to_json(nlohmann::json& json, const Offer& offer);
void from_json(const nlohmann::json& json, Offer& offer);

struct FirstOfferTimestamp {
    std::string key;  // offer name + "_" + trigger point
    std::int64_t timestamp = 0;
};
ENGINE_JSON_RECORD(FirstOfferTimestamp, key, timestamp)

struct OfferCounts {
    std::string key;  // offer name
    std::int32_t count = 0;
};
ENGINE_JSON_RECORD(OfferCounts, key, count)

// The attribution service's milestone tokens, put in by the build; empty in
// this build, so every milestone ends in the "not filled" log line.
struct AttributionTokens {
    static inline std::string FullScreenWatched_10, FullScreenWatched_25, FullScreenWatched_50;
    static inline std::string Level_20, Level_50, Level_100, Level_200, Level_300, Level_500,
        Level_1000;
    static inline std::string RewardedWatched_10, RewardedWatched_25, RewardedWatched_50;
    static inline std::string Timespend_30, Timespend_60, Timespend_120, Timespend_210;
    static inline std::string Revenue_1, Revenue_2, Revenue_5, Revenue_10;
    static inline std::string Ds_payment;

    // Back to the build's (empty) tokens. For tests.
    static void Reset();
};
