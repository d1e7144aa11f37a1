#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class WheelOfFortuneManager;

// The wheel panel's ad button: a spin for free.
class WheelOfFortuneSpinRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<WheelOfFortuneManager> wofManager;

protected:
    std::string ClassName() const override { return "WheelOfFortuneSpinRewardedButton"; }
    void OnRewardedFinished() override;
};
