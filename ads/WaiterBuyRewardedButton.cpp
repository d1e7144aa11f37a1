/*
 * Has the reception hire the waiter at waiterIndex after a finished ad.
 */
#include "ads/WaiterBuyRewardedButton.h"

#include "growth/Reception.h"

void WaiterBuyRewardedButton::OnRewardedFinished() {
    if (reception) reception->BuyWaiterWithAd(waiterIndex);
}
