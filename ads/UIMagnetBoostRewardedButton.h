#pragma once

#include "ads/RewardedAdButtonBase.h"

// The on-screen magnet button's ad: tracked, but it grants nothing.
class UIMagnetBoostRewardedButton : public RewardedAdButtonBase {
protected:
    std::string ClassName() const override { return "UIMagnetBoostRewardedButton"; }
    void OnRewardedFinished() override;
};
