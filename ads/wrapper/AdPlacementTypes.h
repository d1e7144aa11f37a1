#pragma once

#include <string>

#include "sdk/Tarvelon.h"

struct Ilrd;

// Where in the game an ad was asked for, sent as lower snake-case texts.
enum class InterstitialAdSource {
    InLevel,
    LevelComplete,
    LevelFail,
    Restart,
    InMeta,
    InSideLoop,
    Other
};
enum class RewardedAdCategory { Upgrade, Cosmetic, Booster, Income, Gatcha, Level, Other };
enum class RewardedAdSource { NormalLevel, Shop, SpecialLevel, Meta, IapStore, LiveEvent, Other };

const char* ToText(InterstitialAdSource source);
const char* ToText(RewardedAdCategory category);
const char* ToText(RewardedAdSource source);

// What became of a placement: -1 for a fresh record.
namespace PlacementResult {
inline constexpr int Fresh = -1;
inline constexpr int Success = 0;
inline constexpr int LoadFailed = 1;
inline constexpr int ShowFailed = 2;
}  // namespace PlacementResult

// A placement record's "mediation_info": creative id | network | placement of the ad.
std::string MediationInfoOf(const Ilrd& record);
// The level that placement events report: the monitoring store's current one.
Tarvelon::AdLevel CurrentAdLevel();
