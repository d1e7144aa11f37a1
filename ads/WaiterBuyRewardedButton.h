#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class Reception;

// The ad button of a reception's waiter row: hires that row's waiter.
class WaiterBuyRewardedButton : public RewardedAdButtonBase {
public:
    // Set by the desk when it builds the row.
    engine::Ref<Reception> reception;
    int waiterIndex = 0;

protected:
    std::string ClassName() const override { return "WaiterBuyRewardedButton"; }
    void OnRewardedFinished() override;
};
