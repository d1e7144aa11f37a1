/*
 * Maps this button's item type to the matching ad upgrade of the row holder, and describes that
 * row for the click and completion events.
 */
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

// Without a holder both events go out plain. The reported upgrade type is the holder's own, not
// upItemType, which picks the upgrade.
std::optional<Params> UpgradesRewardedButton::EventParameters() const {
    const UpgradeItemHolder* holder = upItemHolder.Get();
    if (!holder) return std::nullopt;
    return Params::New()
        .Set("land_type", EnumName(holder->LandTypeOf()))
        .Set("upgrade_type", EnumName(holder->upgradeType));
}
