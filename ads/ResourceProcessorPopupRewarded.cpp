/*
 * Requests the ad upgrade from the linked popup, or does nothing without one.
 */
#include "ads/ResourceProcessorPopupRewarded.h"

#include "core/kitchen/ResourceProcessorUpgradePopup.h"

void ResourceProcessorPopupRewarded::OnRewardedFinished() {
    if (resourceUpgrade) resourceUpgrade->UpgradeResourceProcessorWithAd();
}
