/*
 * Collects the boost held in boostSettings once the ad is finished, and reports that boost's style
 * as an event parameter.
 */
#include "ads/BoostActivateRewardedButton.h"

#include "rewards/BoostManager.h"

void BoostActivateRewardedButton::OnRewardedFinished() {
    if (boostManager) boostManager->CollectWithAdButtonClicked(boostSettings);
}

std::optional<Params> BoostActivateRewardedButton::EventParameters() const {
    return Params::New().Set("boost_type", EnumName(boostSettings.style));
}
