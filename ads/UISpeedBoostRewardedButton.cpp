/*
 * Starts the speed boost after a finished ad, if its manager is set.
 */
#include "ads/UISpeedBoostRewardedButton.h"

#include "rewards/SpeedBoostManager.h"

void UISpeedBoostRewardedButton::OnRewardedFinished() {
    if (speedBoostManager) speedBoostManager->ActivateFromOnScreenButton();
}
