#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class NewPlatformUnlock;

// The ad button of a new platform's popup: opens the platform for free.
class PlatformUnlockPopupRewardedButton : public RewardedAdButtonBase {
public:
    // Set by the pay tile to itself.
    engine::Ref<NewPlatformUnlock> platformUnlock;

protected:
    std::string ClassName() const override { return "PlatformUnlockPopupRewardedButton"; }
    void OnRewardedFinished() override;
};
