/*
 * Has the linked extension pad add its part, if still there.
 */
#include "ads/ExtendPartPopupRewardedButton.h"

#include "growth/ExtendRestaurant.h"

void ExtendPartPopupRewardedButton::OnRewardedFinished() {
    if (extendRestaurant) extendRestaurant->ExtendPartWithAd();
}
