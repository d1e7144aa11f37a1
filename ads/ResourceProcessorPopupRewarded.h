#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class ResourceProcessorUpgradePopup;

// The ad button of a kitchen machine's upgrade pad: the next level for free.
class ResourceProcessorPopupRewarded : public RewardedAdButtonBase {
public:
    engine::Ref<ResourceProcessorUpgradePopup> resourceUpgrade;

protected:
    std::string ClassName() const override { return "ResourceProcessorPopupRewarded"; }
    void OnRewardedFinished() override;
};
