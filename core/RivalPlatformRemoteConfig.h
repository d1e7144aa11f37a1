#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "platform/JsonRead.h"

// One income bracket of a rival restaurant.
struct ProgressData {
    // The bracket applies once the player's lifetime money is above this.
    int minPlayerScoreForActivation = 0;
    // Whole percentages of the player's income, drawn from [min, max).
    int incomePercentageMin = 0;
    int incomePercentageMax = 0;

    // A whole percentage from [min, max), min when both are equal; bounds given
    // in the wrong order are read the right way round.
    int DrawPercentage() const;
    // A fresh draw as a fraction (0.15 for 15 %).
    float GetIncomePercentage() const;
    // The fraction of a fresh draw times `amount`.
    float CalculateIncome(float amount) const;
};
ENGINE_JSON_RECORD(ProgressData, minPlayerScoreForActivation, incomePercentageMin,
                   incomePercentageMax)

// One element of the remote list "RivalPlatformSettings", matched to a
// rival's asset by `name`.
struct RivalPlatformRemoteConfig {
    std::string name;
    std::string displayName;
    int initialScore = 0;
    int tablePrice = 0;
    int waiterPrice = 0;
    int extendPartPrice = 0;
    int maxWaiterNumber = 5;
    std::string country;
    std::vector<ProgressData> progressDatas;
};
ENGINE_JSON_RECORD(RivalPlatformRemoteConfig, name, displayName, initialScore, tablePrice,
                   waiterPrice, extendPartPrice, maxWaiterNumber, country, progressDatas)
