#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class OfflineBonus;

// The offline panel's ad button: collects the ad-multiplied earning.
class OfflineEarningRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<OfflineBonus> offlineBonus;
    // The panel's own collect action: the same without an ad.
    void Collect();

protected:
    std::string ClassName() const override { return "OfflineEarningRewardedButton"; }
    void OnRewardedFinished() override;
};
