#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "core/Singleton.h"
#include "platform/JsonRead.h"

// A range of values from `min` up to but not including `max`, and what it costs.
struct ValueRange {
    int min = 0;
    int max = 0;
    int cost = 0;

    bool Contains(int value) const { return min <= value && value < max; }
};
ENGINE_JSON_RECORD(ValueRange, min, max, cost)

// The "interstitial" block of "AdConfig". Seconds for the delays and countdowns.
struct InterstitialConfigData {
    // Grace period for a new player, added on top of every countdown until used up.
    float initialDelaySeconds = 0.0f;
    // Matched against lifetime money; the cost is the countdown.
    std::vector<ValueRange> timerCountdowns;
    float autoInterstitialCountdown = 0.0f;
    bool showAutoInterstitialOnCountdownZero = false;
    bool showOnLastFoodServed = false;
    bool showOnFirstFoodPickup = false;
    int showOnFirstFoodPickupMinFood = 3;
};
ENGINE_JSON_RECORD(InterstitialConfigData, initialDelaySeconds, timerCountdowns,
                   autoInterstitialCountdown, showAutoInterstitialOnCountdownZero,
                   showOnLastFoodServed, showOnFirstFoodPickup, showOnFirstFoodPickupMinFood)

// The "offlineBonus" block of "AdConfig".
struct OfflineBonusConfigData {
    int adMultiplier = 0;
};
ENGINE_JSON_RECORD(OfflineBonusConfigData, adMultiplier)

// The "land" block of "AdConfig": money prices of the lands bought on the map.
struct LandConfigData {
    int BBQLandUnlockPrice = 0;
    int WineLandUnlockPrice = 0;
};
ENGINE_JSON_RECORD(LandConfigData, BBQLandUnlockPrice, WineLandUnlockPrice)

// The "collectibleBoosters" block of "AdConfig": how often served VIP
// customers drop boost pickups, in which order, and what a chest pays.
struct CollectibleBoosters {
    int minVipServeCount = 0;
    int maxVipServeCount = 0;
    int vipServeDelayCount = 0;
    std::vector<ValueRange> earnings;
    std::vector<std::string> spawnOrder;
};
ENGINE_JSON_RECORD(CollectibleBoosters, minVipServeCount, maxVipServeCount, vipServeDelayCount,
                   earnings, spawnOrder)

// The "uiBoosters" block of "AdConfig": the on-screen golden-food ("income")
// and speed boosts. Scores are money, times whole seconds; a field missing
// from the block reads 0.
struct UIBoosters {
    int incomeBoostMinLifetimeScore = 0;
    int incomeBoostMultiplier = 0;
    int incomeBoostDuration = 0;
    int incomeBoostDurationForUI = 0;
    int incomeBoostExpireTime = 0;
    int incomeBoostCooldown = 0;
    int speedBoostMinLifetimeScore = 0;
    float playerSpeedBoostMultiplier = 0.0f;
    float waiterSpeedBoostMultiplier = 0.0f;
    float customerSpeedBoostMultiplier = 0.0f;
    float foodPickupSpeedBoostMultiplier = 0.0f;
    int speedBoostDuration = 0;
    int speedBoostExpireTime = 0;
    int speedBoostCooldown = 0;
};
ENGINE_JSON_RECORD(UIBoosters, incomeBoostMinLifetimeScore, incomeBoostMultiplier,
                   incomeBoostDuration, incomeBoostDurationForUI, incomeBoostExpireTime,
                   incomeBoostCooldown, speedBoostMinLifetimeScore, playerSpeedBoostMultiplier,
                   waiterSpeedBoostMultiplier, customerSpeedBoostMultiplier,
                   foodPickupSpeedBoostMultiplier, speedBoostDuration, speedBoostExpireTime,
                   speedBoostCooldown)

// The remote document "AdConfig".
struct AdRemoteConfigData {
    InterstitialConfigData interstitial;
    OfflineBonusConfigData offlineBonus;
    LandConfigData land;
    std::vector<ValueRange> rewardedAdCosts;
    CollectibleBoosters collectibleBoosters;
    // Absent when the document has no such block.
    std::optional<UIBoosters> uiBoosters;
};
// By hand: an absent "uiBoosters" block stays none rather than all zeros.
inline void to_json(nlohmann::json& j, const AdRemoteConfigData& d) {
    j["interstitial"] = d.interstitial;
    j["offlineBonus"] = d.offlineBonus;
    j["land"] = d.land;
    j["rewardedAdCosts"] = d.rewardedAdCosts;
    j["collectibleBoosters"] = d.collectibleBoosters;
    if (d.uiBoosters) j["uiBoosters"] = *d.uiBoosters;
}
inline void from_json(const nlohmann::json& j, AdRemoteConfigData& d) {
    engine::json::RequireObject(j);
    d = AdRemoteConfigData{};
    engine::json::Member(j, "interstitial", d.interstitial);
    engine::json::Member(j, "offlineBonus", d.offlineBonus);
    engine::json::Member(j, "land", d.land);
    engine::json::Member(j, "rewardedAdCosts", d.rewardedAdCosts);
    engine::json::Member(j, "collectibleBoosters", d.collectibleBoosters);
    engine::json::Member(j, "uiBoosters", d.uiBoosters);
}

// The remote document "RateUs".
struct RateUsConfig {
    int lifetimeScoreThreshold = 0;  // lifetime money
};
ENGINE_JSON_RECORD(RateUsConfig, lifetimeScoreThreshold)

// The game's ad configuration, read once when the object is created; every
// getter answers its default while the document is absent.
class AdRemoteConfig : public Singleton<AdRemoteConfig> {
public:
    static constexpr std::string_view TypeName = "AdRemoteConfig";

    std::optional<AdRemoteConfigData> remoteData;
    std::optional<RateUsConfig> rateUsConfig;

    void Awake() override;

    // The cost of the last countdown range holding `lifetimeMoney`, else `defaultSeconds`.
    float GetInterstitialCountdown(float defaultSeconds, int lifetimeMoney) const;
    float GetInterstitialInitialDelaySeconds(float defaultSeconds) const;
    float GetAutoInterstitialCountdown(float defaultSeconds) const;
    bool GetShowAutoInterstitialOnCountdown(bool defaultValue) const;
    bool GetShowOnLastFoodServed(bool defaultValue) const;
    float GetOfflineBonusAdMultiplier(float defaultMultiplier) const;
    // The remote price of BBQLand or WineLand; `defaultPrice` for any other land.
    int GetLandUnlockPrice(LandType land, int defaultPrice) const;

    // The cost of the first range of `rewardedAdCosts` holding `price`, else `defaultCost`.
    int GetRewardedAdCost(int price, int defaultCost) const;
    // The interstitial block's switches, each its default while the document is absent.
    bool GetShowOnFirstFoodPickup(bool defaultValue) const;
    int GetShowOnFirstFoodPickupMinFood(int defaultValue) const;

    // A uniform draw from the remote VIP serve range (both ends included);
    // `defaultCount` when the document is absent or the draw is 0 or less.
    int GetCollectibleBoostServeCount(int defaultCount) const;
    int GetCollectibleBoostVipServeDelayCount(int defaultCount) const;
    // The remote spawn order with unknown names skipped; `defaultOrder` when
    // that leaves nothing.
    std::vector<BoostStyle> GetBoostSpawnOrder(const std::vector<BoostStyle>& defaultOrder) const;
    // The cost of the first earnings range holding the wallet's lifetime money.
    int GetBoostEarningValue(int defaultValue) const;
    // The "uiBoosters" block, or none without the document or the block.
    std::optional<UIBoosters> GetUIBoostersConfig() const;
};
