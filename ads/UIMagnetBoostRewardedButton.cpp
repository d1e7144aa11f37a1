/*
 * Writes a log line when the ad finishes; the base does the tracking.
 */
#include "ads/UIMagnetBoostRewardedButton.h"

#include "platform/Log.h"

void UIMagnetBoostRewardedButton::OnRewardedFinished() {
    engine::Log::Info("rewarded activated");
}
