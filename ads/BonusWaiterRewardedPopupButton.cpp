/*
 * Activates the linked bonus waiter as the reward; without one, nothing happens.
 */
#include "ads/BonusWaiterRewardedPopupButton.h"

#include "rewards/BonusWaiter.h"

void BonusWaiterRewardedPopupButton::OnRewardedFinished() {
    if (bonusWaiter) bonusWaiter->Activate(true, true);
}
