/*
 * Turns a bracket's percentage bounds into an income: a draw of 15 on an amount of 200 gives about
 * 30, and each call draws afresh.
 */
#include "core/RivalPlatformRemoteConfig.h"

#include <algorithm>

#include "platform/Random.h"

int ProgressData::DrawPercentage() const {
    const auto [low, high] = std::minmax(incomePercentageMin, incomePercentageMax);
    return low == high ? low : engine::Random::Range(low, high);
}

float ProgressData::GetIncomePercentage() const {
    return static_cast<float>(DrawPercentage()) / 100.0f;
}

float ProgressData::CalculateIncome(float amount) const {
    return GetIncomePercentage() * amount;
}
