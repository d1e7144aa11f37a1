#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"

// The remote document "Leaderboard": the reward texts and the season's length.
struct LeaderboardRemoteConfig {
    std::string rewardHeader;
    std::string rewardDescription1;
    std::string rewardDescription2;
    std::string rewardDescription3;
    // Days; a present document replaces the scene's length, even with 0.
    int seasonEndDayCount = 0;
};
ENGINE_JSON_RECORD(LeaderboardRemoteConfig, rewardHeader, rewardDescription1, rewardDescription2,
                   rewardDescription3, seasonEndDayCount)
