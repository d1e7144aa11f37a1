#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class GoldenBurgerBoostManager;

// The on-screen "Gold Rush" button: an ad watched to the end starts the
// golden-food boost on the current land.
class UIGoldenBoostRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<GoldenBurgerBoostManager> goldenBoostManager;

protected:
    std::string ClassName() const override { return "UIGoldenBoostRewardedButton"; }
    void OnRewardedFinished() override;
};
