/*
 * Asks the wheel manager for an ad spin after a finished ad.
 */
#include "ads/WheelOfFortuneSpinRewardedButton.h"

#include "rewards/WheelOfFortuneManager.h"

void WheelOfFortuneSpinRewardedButton::OnRewardedFinished() {
    if (wofManager) wofManager->ClickWithAdSpinButton();
}
