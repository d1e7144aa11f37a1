/*
 * Initialises the ad wrapper in Awake, ahead of this component's Start.
 */
#include "ads/InitializeQuilloAdsSDK.h"

#include "ads/wrapper/QLAdvertisementManager.h"

void InitializeQuilloAdsSDK::Awake() {
    QLAdvertisementManager::Instance()->init(false);
}
