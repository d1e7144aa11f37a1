#include "ads/BoostActivateRewardedButton.h"

#include "ads/Tracker.h"
#include "rewards/BoostManager.h"

void BoostActivateRewardedButton::OnRewardedFinished() {
    if (boostManager) boostManager->CollectWithAdButtonClicked(boostSettings);
}

void BoostActivateRewardedButton::TrackClickedEvent() {
    TrackWithBoostType(GetClickedEventName());
}

void BoostActivateRewardedButton::TrackCompletedEvent() {
    TrackWithBoostType(GetCompletedEventName());
}

void BoostActivateRewardedButton::TrackWithBoostType(const std::string& eventName) {
    Tracker::I()->Track(eventName, Params::New().Set("boost_type", EnumName(boostSettings.style)));
}
