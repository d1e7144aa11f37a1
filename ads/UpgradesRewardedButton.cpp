#include "ads/UpgradesRewardedButton.h"

void UpgradesRewardedButton::OnRewardedFinished() {
    if (upItemHolder) upItemHolder->Purchase(upItemType, true);
}
