#include "ads/WaiterUpgradeRewardedButton.h"

void WaiterUpgradeRewardedButton::OnRewardedFinished() {
    if (upgradeItemHolder) upgradeItemHolder->Purchase(itemType, true);
}
