#include "presentation/PlayerStats.h"

#include "core/SaveManager.h"
#include "core/TimeUtils.h"

void PlayerStats::Awake() {
    const std::string today = TimeUtils::GetDateString("MM/dd/yyyy");
    dailyMoneySpend = SaveManager::LoadIfExists<int>(SaveManager::DAILY_MONEY_SPEND + today, 0);
}
