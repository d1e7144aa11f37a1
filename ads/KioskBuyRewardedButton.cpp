#include "ads/KioskBuyRewardedButton.h"

#include "ads/Tracker.h"
#include "growth/kiosk/KioskBuyer.h"

void KioskBuyRewardedButton::OnRewardedFinished() {
    if (buyer) buyer->BuyKioskWithAdButton();
}

void KioskBuyRewardedButton::TrackClickedEvent() {
    TrackWithKioskType(GetClickedEventName());
}

void KioskBuyRewardedButton::TrackCompletedEvent() {
    TrackWithKioskType(GetCompletedEventName());
}

void KioskBuyRewardedButton::TrackWithKioskType(const std::string& eventName) {
    const KioskStyle style = buyer ? buyer->Style() : KioskStyle::Hotdog;
    Tracker::I()->Track(eventName, Params::New().Set("kiosk_type", EnumName(style)));
}
