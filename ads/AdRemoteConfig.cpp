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
