/*
 * Reads the two remote documents once in Awake and answers the getters from those copies, so Awake
 * must have run before a getter can give a remote value. A caller's default stands in for an
 * absent document; when the document is there, its values are returned even if they are 0. The
 * range lookups, the boost draw and the spawn order also fall back to the default when the
 * document yields no usable result.
 */
#include "ads/AdRemoteConfig.h"

#include <algorithm>

#include "core/RemoteConfigUtils.h"
#include "core/Score.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

// The documents are independent: either can be absent while the other is used.
void AdRemoteConfig::Awake() {
    remoteData = RemoteConfigUtils::GetRemoteJSONValue<AdRemoteConfigData>("AdConfig");
    rateUsConfig = RemoteConfigUtils::GetRemoteJSONValue<RateUsConfig>("RateUs");
}

// With ranges 0-1000 at 60 and then 500-800 at 30, money of 600 gives 30, while 800 gives 60
// because the upper end is excluded.
float AdRemoteConfig::GetInterstitialCountdown(float defaultSeconds, int lifetimeMoney) const {
    if (!remoteData) return defaultSeconds;
    const auto& ranges = remoteData->interstitial.timerCountdowns;
    // The last match wins, so a designer can append a narrower exception.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
        if (it->Contains(lifetimeMoney)) return static_cast<float>(it->cost);
    return defaultSeconds;
}

float AdRemoteConfig::GetInterstitialInitialDelaySeconds(float defaultSeconds) const {
    return remoteData ? remoteData->interstitial.initialDelaySeconds : defaultSeconds;
}

float AdRemoteConfig::GetAutoInterstitialCountdown(float defaultSeconds) const {
    return remoteData ? remoteData->interstitial.autoInterstitialCountdown : defaultSeconds;
}

bool AdRemoteConfig::GetShowAutoInterstitialOnCountdown(bool defaultValue) const {
    return remoteData ? remoteData->interstitial.showAutoInterstitialOnCountdownZero
                      : defaultValue;
}

bool AdRemoteConfig::GetShowOnLastFoodServed(bool defaultValue) const {
    return remoteData ? remoteData->interstitial.showOnLastFoodServed : defaultValue;
}

float AdRemoteConfig::GetOfflineBonusAdMultiplier(float defaultMultiplier) const {
    return remoteData ? static_cast<float>(remoteData->offlineBonus.adMultiplier)
                      : defaultMultiplier;
}

// The default also covers lands without a remote price, so a new land needs its own case here as
// well as a field in LandConfigData.
int AdRemoteConfig::GetLandUnlockPrice(LandType land, int defaultPrice) const {
    if (!remoteData) return defaultPrice;
    switch (land) {
        case LandType::BBQLand:
            return remoteData->land.BBQLandUnlockPrice;
        case LandType::WineLand:
            return remoteData->land.WineLandUnlockPrice;
        default:
            return defaultPrice;
    }
}


// The first match wins here, unlike the interstitial countdown, so a narrower range must stand
// before a wider one. With 0-100 at 1 and 100-500 at 2, a price of 100 costs 2.
int AdRemoteConfig::GetRewardedAdCost(int price, int defaultCost) const {
    if (!remoteData) return defaultCost;
    for (const ValueRange& range : remoteData->rewardedAdCosts)
        if (range.Contains(price)) return range.cost;
    return defaultCost;
}

bool AdRemoteConfig::GetShowOnFirstFoodPickup(bool defaultValue) const {
    return remoteData ? remoteData->interstitial.showOnFirstFoodPickup : defaultValue;
}

int AdRemoteConfig::GetShowOnFirstFoodPickupMinFood(int defaultValue) const {
    return remoteData ? remoteData->interstitial.showOnFirstFoodPickupMinFood : defaultValue;
}

int AdRemoteConfig::GetCollectibleBoostServeCount(int defaultCount) const {
    if (!remoteData) return defaultCount;
    const CollectibleBoosters& boosters = remoteData->collectibleBoosters;
    // A reversed range draws from its lower end up rather than failing.
    const int low = std::min(boosters.minVipServeCount, boosters.maxVipServeCount);
    // Ends of 5 and 3 draw from 3 to 5. Ends left at 0 always draw 0, which gives the default
    // count below.
    const int high = std::max(boosters.minVipServeCount, boosters.maxVipServeCount);
    const int drawn = engine::Random::RangeInclusive(low, high);
    return drawn > 0 ? drawn : defaultCount;
}

int AdRemoteConfig::GetCollectibleBoostVipServeDelayCount(int defaultCount) const {
    return remoteData ? remoteData->collectibleBoosters.vipServeDelayCount : defaultCount;
}

std::vector<BoostStyle> AdRemoteConfig::GetBoostSpawnOrder(
    const std::vector<BoostStyle>& defaultOrder) const {
    if (!remoteData) return defaultOrder;
    static constexpr std::pair<std::string_view, BoostStyle> kNames[] = {
        {"chest", BoostStyle::Chest},
        {"goldenBurger", BoostStyle::GoldenBurger},
        {"speed", BoostStyle::Speed},
        {"magnet", BoostStyle::Magnet},
    };
    // Names must match exactly, including case, and repeats are kept: "speed", "Magnet", "speed"
    // becomes Speed, Speed.
    std::vector<BoostStyle> order;
    for (const std::string& name : remoteData->collectibleBoosters.spawnOrder)
        for (const auto& [text, style] : kNames)
            if (name == text) order.push_back(style);
    return order.empty() ? defaultOrder : order;
}

int AdRemoteConfig::GetBoostEarningValue(int defaultValue) const {
    if (!remoteData) return defaultValue;
    const Score* wallet = engine::FindObjectOfType<Score>(true);
    // Without a wallet the lookup uses 0, so a range starting at 0 still sets the earning.
    const int lifetime = wallet ? wallet->lifetimeScore : 0;
    for (const ValueRange& range : remoteData->collectibleBoosters.earnings)
        if (range.Contains(lifetime)) return range.cost;
    return defaultValue;
}

std::optional<UIBoosters> AdRemoteConfig::GetUIBoostersConfig() const {
    if (!remoteData) return std::nullopt;
    return remoteData->uiBoosters;
}
