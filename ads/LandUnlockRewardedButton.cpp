/*
 * Buys the linked tile's land at its ad price, read when the ad finishes, and reports the land
 * type.
 */
#include "ads/LandUnlockRewardedButton.h"

#include "growth/BuyNewLand.h"

void LandUnlockRewardedButton::OnRewardedFinished() {
    if (buyNewLand) buyNewLand->BuyNewShopAnimation(buyNewLand->newLandPriceWithAd);
}

std::optional<Params> LandUnlockRewardedButton::EventParameters() const {
    if (!buyNewLand) return std::nullopt;
    return Params::New().Set("land_type", EnumName(buyNewLand->landType));
}
