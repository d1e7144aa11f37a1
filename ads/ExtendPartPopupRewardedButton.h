#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class ExtendRestaurant;

// The ad button of an extension pad's popup: adds the part for free.
class ExtendPartPopupRewardedButton : public RewardedAdButtonBase {
public:
    // Set by the pad to itself.
    engine::Ref<ExtendRestaurant> extendRestaurant;

protected:
    std::string ClassName() const override { return "ExtendPartPopupRewardedButton"; }
    void OnRewardedFinished() override;
};
