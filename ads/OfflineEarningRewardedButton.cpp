#include "ads/OfflineEarningRewardedButton.h"

#include "rewards/OfflineBonus.h"

void OfflineEarningRewardedButton::CollectAdEarning() {
    if (offlineBonus) offlineBonus->CollectAdEarning();
}
