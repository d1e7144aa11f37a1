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
    // "land_type" and "upgrade_type" of the row.
    std::optional<Params> EventParameters() const override;
};
