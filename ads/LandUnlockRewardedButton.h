#pragma once

#include "ads/RewardedAdButtonBase.h"
#include "platform/Ref.h"

class BuyNewLand;

// The ad button of a land tile's buy panel: buys the land at its ad price.
class LandUnlockRewardedButton : public RewardedAdButtonBase {
public:
    // Its tile, which also sets `price` to the ad price.
    engine::Ref<BuyNewLand> buyNewLand;

protected:
    std::string ClassName() const override { return "LandUnlockRewardedButton"; }
    void OnRewardedFinished() override;
    // "land_type" of the tile's land.
    std::optional<Params> EventParameters() const override;
};
