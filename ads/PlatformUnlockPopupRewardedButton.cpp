/*
 * Activates the linked platform through its ad path, if one is set.
 */
#include "ads/PlatformUnlockPopupRewardedButton.h"

#include "core/purchase/NewPlatformUnlock.h"

void PlatformUnlockPopupRewardedButton::OnRewardedFinished() {
    if (platformUnlock) platformUnlock->ActivateWithAd();
}
