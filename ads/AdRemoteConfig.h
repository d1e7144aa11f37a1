#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Singleton.h"
#include "platform/JsonRead.h"

// A range of values from `min` up to but not including `max`, and what it costs.
struct ValueRange {
    int min = 0;
    int max = 0;
    int cost = 0;
};
ENGINE_JSON_RECORD(ValueRange, min, max, cost)

// The "interstitial" block of "AdConfig".
struct InterstitialConfigData {
    bool showOnLastFoodServed = false;
    bool showOnFirstFoodPickup = false;
    int showOnFirstFoodPickupMinFood = 3;
};
ENGINE_JSON_RECORD(InterstitialConfigData, showOnLastFoodServed, showOnFirstFoodPickup,
                   showOnFirstFoodPickupMinFood)

// The remote document "AdConfig".
struct AdRemoteConfigData {
    std::vector<ValueRange> rewardedAdCosts;
    InterstitialConfigData interstitial;
};
ENGINE_JSON_RECORD(AdRemoteConfigData, rewardedAdCosts, interstitial)

// The game's ad configuration, read once when the object is created; every
// getter answers its default while the document is absent.
class AdRemoteConfig : public Singleton<AdRemoteConfig> {
public:
    static constexpr std::string_view TypeName = "AdRemoteConfig";

    std::optional<AdRemoteConfigData> remoteData;

    void Awake() override;

    // The cost of the first range of `rewardedAdCosts` holding `price`, else `defaultCost`.
    int GetRewardedAdCost(int price, int defaultCost) const;
    // The interstitial block's switches, each its default while the document is absent.
    bool GetShowOnFirstFoodPickup(bool defaultValue) const;
    int GetShowOnFirstFoodPickupMinFood(int defaultValue) const;
};
