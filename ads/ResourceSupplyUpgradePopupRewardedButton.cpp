/*
 * Hands the finished ad to the linked supply popup, which performs the upgrade.
 */
#include "ads/ResourceSupplyUpgradePopupRewardedButton.h"

#include "core/kitchen/ResourceSupplyUpgradePopup.h"

void ResourceSupplyUpgradePopupRewardedButton::OnRewardedFinished() {
    if (supplyUpgrade) supplyUpgrade->UpgradeResourceSupplyWithAd();
}
