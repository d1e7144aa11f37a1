#include "ads/WaiterUpgradeRewardedButton.h"

#include "ads/Tracker.h"

void WaiterUpgradeRewardedButton::OnRewardedFinished() {
    ReceptionUpgradeItemHolder* holder = upgradeItemHolder.Get();
    if (!holder) return;
    if (itemType == WaiterUpgradeItemType::ExtraSpeed)
        holder->UpgradeWaiterSpeedWithAd();
    else if (itemType == WaiterUpgradeItemType::MoneyCollect)
        holder->UpgradeWaiterMoneyCollectWithAd();
}

void WaiterUpgradeRewardedButton::TrackClickedEvent() {
    TrackWithRow(GetClickedEventName());
}

void WaiterUpgradeRewardedButton::TrackCompletedEvent() {
    TrackWithRow(GetCompletedEventName());
}

void WaiterUpgradeRewardedButton::TrackWithRow(const std::string& eventName) {
    const ReceptionUpgradeItemHolder* holder = upgradeItemHolder.Get();
    if (!holder) {
        Tracker::I()->Track(eventName);
        return;
    }
    Tracker::I()->Track(eventName, Params::New()
                                       .Set("land_type", EnumName(holder->LandTypeOf()))
                                       .Set("upgrade_type", EnumName(holder->upgradeType)));
}
