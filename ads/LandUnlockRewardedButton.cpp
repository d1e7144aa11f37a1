#include "ads/LandUnlockRewardedButton.h"

#include "ads/Tracker.h"
#include "growth/BuyNewLand.h"

void LandUnlockRewardedButton::OnRewardedFinished() {
    if (buyNewLand) buyNewLand->BuyNewShopAnimation(buyNewLand->newLandPriceWithAd);
}

void LandUnlockRewardedButton::TrackClickedEvent() {
    TrackWithLand(GetClickedEventName());
}

void LandUnlockRewardedButton::TrackCompletedEvent() {
    TrackWithLand(GetCompletedEventName());
}

void LandUnlockRewardedButton::TrackWithLand(const std::string& eventName) {
    if (!buyNewLand) {
        Tracker::I()->Track(eventName);
        return;
    }
    Tracker::I()->Track(eventName, Params::New().Set("land_type", EnumName(buyNewLand->landType)));
}
