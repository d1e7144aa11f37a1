#include "ads/UpgradesRewardedButton.h"

void UpgradesRewardedButton::OnRewardedFinished() {
    UpgradeItemHolder* holder = upItemHolder.Get();
    if (!holder) return;
    switch (upItemType) {
        case UpgradeItemType::ExtraMoney:
            holder->UpgradeExtraMoneyWithAd();
            break;
        case UpgradeItemType::MagnetExpand:
            holder->UpgradeMagnetExpandWithAd();
            break;
        case UpgradeItemType::CustomerSpeed:
            holder->UpgradeCustomerSpeedWithAd();
            break;
        case UpgradeItemType::FasterFoodPickup:
            holder->UpgradeFasterFoodPickupWithAd();
            break;
    }
}
