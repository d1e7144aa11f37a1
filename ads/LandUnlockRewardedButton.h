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
    void TrackClickedEvent() override;
    void TrackCompletedEvent() override;

private:
    // With "land_type" of the tile's land.
    void TrackWithLand(const std::string& eventName);
};
