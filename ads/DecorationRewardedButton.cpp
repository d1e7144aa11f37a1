/*
 * Runs the shop cell's callback, checking first that both cell and callback are set.
 */
#include "ads/DecorationRewardedButton.h"

#include "growth/decoration/DecorationUIHolder.h"

void DecorationRewardedButton::OnRewardedFinished() {
    if (decorationUIHolder && decorationUIHolder->AdButtonCallback)
        decorationUIHolder->AdButtonCallback();
}
