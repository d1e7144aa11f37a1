/*
 * Passes a finished ad on to the linked worker activator, if one is set.
 */
#include "ads/ResourceWorkerUpgradePopupRewardedButton.h"

#include "core/kitchen/ResourceWorkerActivator.h"

void ResourceWorkerUpgradePopupRewardedButton::OnRewardedFinished() {
    if (workerUpgrade) workerUpgrade->UpgradeWithAdButton();
}
