/*
 * Passes the finished ad to the linked machine as an upgrade.
 */
#include "ads/IdleMachineUpgradeRewardedButton.h"

#include "growth/idle/IdleMachine.h"

void IdleMachineUpgradeRewardedButton::OnRewardedFinished() {
    if (idleMachine) idleMachine->UpgradeWithAd();
}
