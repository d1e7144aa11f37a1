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
    void TrackClickedEvent() override;
    void TrackCompletedEvent() override;

private:
    // With "land_type" and "upgrade_type" of the row.
    void TrackWithRow(const std::string& eventName);
};
