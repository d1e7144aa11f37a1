#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class WheelOfFortuneManager;

// The wheel's rewarded spin: an ad watched to the end spins the wheel.
class WheelOfFortuneSpinRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<WheelOfFortuneManager> wofManager;

protected:
    std::string ClassName() const override { return "WheelOfFortuneSpinRewardedButton"; }
    void OnRewardedFinished() override;
};
