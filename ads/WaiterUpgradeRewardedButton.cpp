/*
 * Sends a finished ad to the speed or money upgrade of the reception's row, chosen by itemType.
 */
#include "ads/WaiterUpgradeRewardedButton.h"

void WaiterUpgradeRewardedButton::OnRewardedFinished() {
    ReceptionUpgradeItemHolder* holder = upgradeItemHolder.Get();
    if (!holder) return;
    if (itemType == WaiterUpgradeItemType::ExtraSpeed)
        holder->UpgradeWaiterSpeedWithAd();
    else if (itemType == WaiterUpgradeItemType::MoneyCollect)
        holder->UpgradeWaiterMoneyCollectWithAd();
}

// The type reported is the holder's, not this button's itemType; without a holder the events carry
// no parameters.
std::optional<Params> WaiterUpgradeRewardedButton::EventParameters() const {
    const ReceptionUpgradeItemHolder* holder = upgradeItemHolder.Get();
    if (!holder) return std::nullopt;
    return Params::New()
        .Set("land_type", EnumName(holder->LandTypeOf()))
        .Set("upgrade_type", EnumName(holder->upgradeType));
}
