#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class KioskBuyer;

// The kiosk buy panel's ad button: buys the kiosk at its ad price, which the
// kiosk writes into `price` when it starts.
class KioskBuyRewardedButton : public RewardedAdButtonBase {
public:
    engine::Ref<KioskBuyer> buyer;

protected:
    std::string ClassName() const override { return "KioskBuyRewardedButton"; }
    void OnRewardedFinished() override;
    std::optional<Params> EventParameters() const override;
};
