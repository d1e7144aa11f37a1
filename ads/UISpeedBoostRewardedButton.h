#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class SpeedBoostManager;

// The on-screen "VIP Day" button: an ad watched to the end starts or
// lengthens the speed boost.
class UISpeedBoostRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<SpeedBoostManager> speedBoostManager;

protected:
    std::string ClassName() const override { return "UISpeedBoostRewardedButton"; }
    void OnRewardedFinished() override;
};
