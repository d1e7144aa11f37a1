#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"
#include "rewards/BoostSettings.h"

class BoostManager;

// The boost panel's collect-after-ad button: collects the boost whose record
// the hub wrote here when the panel opened.
class BoostActivateRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<BoostManager> boostManager;
    // Written by the hub each time its middle panel opens.
    BoostSettings boostSettings;

protected:
    std::string ClassName() const override { return "BoostActivateRewardedButton"; }
    void OnRewardedFinished() override;
    // "boost_type" of the settings' style.
    std::optional<Params> EventParameters() const override;
};
