#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class BonusWaiter;

// The hire button of a bonus waiter's popup: an ad watched to the end hires it.
class BonusWaiterRewardedPopupButton : public RewardedAdButtonBase {
public:
    engine::Ref<BonusWaiter> bonusWaiter;

protected:
    std::string ClassName() const override { return "BonusWaiterRewardedPopupButton"; }
    void OnRewardedFinished() override;
};
