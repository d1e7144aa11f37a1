#include "presentation/PlayerStats.h"

#include "core/SaveManager.h"
#include "core/TimeUtils.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"

std::string PlayerStats::ForToday(const std::string& key) {
    return key + TimeUtils::GetDateString("MM/dd/yyyy");
}

void PlayerStats::Awake() {
    dailyMoneySpend =
        SaveManager::LoadIfExists<int>(ForToday(SaveManager::DAILY_MONEY_SPEND), dailyMoneySpend);
}

void PlayerStats::Save() {
    // Looked up, never created: a scene without a save manager has no level change.
    if (const SaveManager* save = engine::FindObjectOfType<SaveManager>();
        save != nullptr && save->IsSaveFrozen())
        return;
    engine::SaveFile().Save(ForToday(SaveManager::DAILY_MONEY_SPEND), dailyMoneySpend);
}

void PlayerStats::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void PlayerStats::OnApplicationQuit() {
    Save();
}
