#include "ads/AdRemoteConfig.h"

#include "core/RemoteConfigUtils.h"

void AdRemoteConfig::Awake() {
    remoteData = RemoteConfigUtils::GetRemoteJSONValue<AdRemoteConfigData>("AdConfig");
}

int AdRemoteConfig::GetRewardedAdCost(int price, int defaultCost) const {
    if (!remoteData) return defaultCost;
    for (const ValueRange& range : remoteData->rewardedAdCosts)
        if (range.min <= price && price < range.max) return range.cost;
    return defaultCost;
}

bool AdRemoteConfig::GetShowOnFirstFoodPickup(bool defaultValue) const {
    return remoteData ? remoteData->interstitial.showOnFirstFoodPickup : defaultValue;
}

int AdRemoteConfig::GetShowOnFirstFoodPickupMinFood(int defaultValue) const {
    return remoteData ? remoteData->interstitial.showOnFirstFoodPickupMinFood : defaultValue;
}
