#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "growth/upgrades/ReceptionUpgradeItemHolder.h"
#include "platform/Ref.h"

// The ad button of a reception's waiter upgrade row: buys the next level at its ad price.
class WaiterUpgradeRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<ReceptionUpgradeItemHolder> upgradeItemHolder;
    WaiterUpgradeItemType itemType = WaiterUpgradeItemType::ExtraSpeed;

protected:
    std::string ClassName() const override { return "WaiterUpgradeRewardedButton"; }
    void OnRewardedFinished() override;
    void TrackClickedEvent() override;
    void TrackCompletedEvent() override;

private:
    // With "land_type" and "upgrade_type" of the row.
    void TrackWithRow(const std::string& eventName);
};
