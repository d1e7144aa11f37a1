#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class ResourceSupplyUpgradePopup;

// The ad button of a supply area's upgrade pad: the next level for free.
class ResourceSupplyUpgradePopupRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<ResourceSupplyUpgradePopup> supplyUpgrade;

protected:
    std::string ClassName() const override { return "ResourceSupplyUpgradePopupRewardedButton"; }
    void OnRewardedFinished() override;
};
