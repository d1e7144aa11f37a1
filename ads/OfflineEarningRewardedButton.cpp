/*
 * Sends both the finished ad and the panel's direct collect through Collect.
 */
#include "ads/OfflineEarningRewardedButton.h"

#include "rewards/OfflineBonus.h"

void OfflineEarningRewardedButton::OnRewardedFinished() {
    Collect();
}

void OfflineEarningRewardedButton::Collect() {
    if (offlineBonus) offlineBonus->CollectAdEarning();
}
