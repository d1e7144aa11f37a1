#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Event.h"

// The ad button of a reception's popup: an ad watched to the end starts a speed boost.
class ReceptionRewardedPopupButton : public RewardedAdButtonBase {
public:
    // Process-wide: tests Clear() it.
    static inline engine::Event<> onReceptionPopupClicked;

protected:
    std::string ClassName() const override { return "ReceptionRewardedPopupButton"; }
    void OnRewardedFinished() override { onReceptionPopupClicked.Invoke(); }
};
