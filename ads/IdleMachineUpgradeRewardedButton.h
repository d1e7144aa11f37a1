#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class IdleMachine;

// The ad button of an idle machine's panel: buys the next level at its ad price.
class IdleMachineUpgradeRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<IdleMachine> idleMachine;

protected:
    std::string ClassName() const override { return "IdleMachineUpgradeRewardedButton"; }
    void OnRewardedFinished() override;
};
