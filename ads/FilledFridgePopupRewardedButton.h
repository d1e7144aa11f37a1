#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class FilledFridgeManager;

// The fridge popup's ad button: fills the player's tray.
class FilledFridgePopupRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<FilledFridgeManager> filledFridgeManager;

protected:
    std::string ClassName() const override { return "FilledFridgePopupRewardedButton"; }
    void OnRewardedFinished() override;
};
