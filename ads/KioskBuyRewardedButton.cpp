/*
 * Buys the linked kiosk after a finished ad and names its style in the event parameters.
 */
#include "ads/KioskBuyRewardedButton.h"

#include "ads/Tracker.h"
#include "growth/kiosk/KioskBuyer.h"

void KioskBuyRewardedButton::OnRewardedFinished() {
    if (buyer) buyer->BuyKioskWithAdButton();
}

std::optional<Params> KioskBuyRewardedButton::EventParameters() const {
    const KioskBuyer* kiosk = buyer.Get();
    // Without a kiosk there is no style to report.
    if (!kiosk) return std::nullopt;
    return Params::New().Set("kiosk_type", EnumName(kiosk->Style()));
}
