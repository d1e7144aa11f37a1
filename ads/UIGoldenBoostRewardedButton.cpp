/*
 * Starts the golden boost after a finished ad, if its manager is set.
 */
#include "ads/UIGoldenBoostRewardedButton.h"

#include "rewards/GoldenBurgerBoostManager.h"

void UIGoldenBoostRewardedButton::OnRewardedFinished() {
    if (goldenBoostManager) goldenBoostManager->ActivateFromOnScreenButton();
}
