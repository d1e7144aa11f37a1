/*
 * Upgrades the open kiosk only when manager, settings and kiosk object are all set.
 */
#include "ads/KioskUpgradeRewardedButton.h"

#include "growth/kiosk/KioskUpgradeCanvasManager.h"

void KioskUpgradeRewardedButton::OnRewardedFinished() {
    if (upgradeManager && kSettings && kioskObj)
        upgradeManager->UpgradeKioskWithAdButton(kSettings, kioskObj.Get());
}
