/*
 * Starts the linked fridge manager's food spawn as the ad's reward.
 */
#include "ads/FilledFridgePopupRewardedButton.h"

#include "rewards/FilledFridgeManager.h"

void FilledFridgePopupRewardedButton::OnRewardedFinished() {
    if (filledFridgeManager) filledFridgeManager->ActivateFoodSpawn();
}
