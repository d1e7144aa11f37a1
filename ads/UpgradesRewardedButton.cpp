#include "ads/UpgradesRewardedButton.h"

#include "ads/Tracker.h"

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

void UpgradesRewardedButton::TrackClickedEvent() {
    TrackWithRow(GetClickedEventName());
}

void UpgradesRewardedButton::TrackCompletedEvent() {
    TrackWithRow(GetCompletedEventName());
}

void UpgradesRewardedButton::TrackWithRow(const std::string& eventName) {
    const UpgradeItemHolder* holder = upItemHolder.Get();
    if (!holder) {
        Tracker::I()->Track(eventName);
        return;
    }
    Tracker::I()->Track(eventName, Params::New()
                                       .Set("land_type", EnumName(holder->LandTypeOf()))
                                       .Set("upgrade_type", EnumName(holder->upgradeType)));
}
