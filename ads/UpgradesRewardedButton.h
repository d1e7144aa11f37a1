#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "growth/upgrades/UpgradeItemHolder.h"
#include "platform/Ref.h"

// The ad button of a land upgrade row: buys the row's next level for free.
class UpgradesRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<UpgradeItemHolder> upItemHolder;
    UpgradeItemType upItemType = UpgradeItemType::ExtraMoney;

protected:
    std::string ClassName() const override { return "UpgradesRewardedButton"; }
    void OnRewardedFinished() override;
    // "land_type" and "upgrade_type" of the row.
    std::optional<Params> EventParameters() const override;
};
