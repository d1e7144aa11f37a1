#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class OfflineBonus;

// The offline panel's larger collection, paid for a rewarded ad.
class OfflineEarningRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<OfflineBonus> offlineBonus;

    // Collects the ad amount without an ad (the button's own collect action).
    void CollectAdEarning();

protected:
    std::string ClassName() const override { return "OfflineEarningRewardedButton"; }
    void OnRewardedFinished() override { CollectAdEarning(); }
};
