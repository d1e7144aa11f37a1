#include "ads/WaiterUpgradeRewardedButton.h"

void WaiterUpgradeRewardedButton::OnRewardedFinished() {
    ReceptionUpgradeItemHolder* holder = upgradeItemHolder.Get();
    if (!holder) return;
    if (itemType == WaiterUpgradeItemType::ExtraSpeed)
        holder->UpgradeWaiterSpeedWithAd();
    else
        holder->UpgradeWaiterMoneyCollectWithAd();
}
