#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class ResourceWorkerActivator;

// The ad button of a resource worker's pad: buys or upgrades it for free.
class ResourceWorkerUpgradePopupRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<ResourceWorkerActivator> workerUpgrade;

protected:
    std::string ClassName() const override { return "ResourceWorkerUpgradePopupRewardedButton"; }
    void OnRewardedFinished() override;
};
