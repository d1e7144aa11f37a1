/*
 * Builds the day's list from clones of the pool on waking, and handles a claim by recording it,
 * adding the money, saving and then telling listeners.
 */
#include "rewards/quests/DailyQuestManager.h"

#include <algorithm>

#include "core/SaveManager.h"
#include "core/Score.h"

void DailyQuestManager::Awake() {
    GetDailyQuestList();
}

void DailyQuestManager::GetDailyQuestList() {
    selectedDailyQuests.clear();
    for (const auto& asset : dailyQuestPool) {
        if (!asset) continue;
        std::shared_ptr<DailyQuestBase> quest = asset->Clone();
        // Skipped quests do not use up the limit: with a limit of 4 and the first two claimed
        // yesterday, the third to sixth are listed.
        if (quest->IsClaimedInPast()) continue;
        if (quest->LoadClaimedToday()) quest->claimedToday = true;
        selectedDailyQuests.push_back(std::move(quest));
        if (static_cast<int>(selectedDailyQuests.size()) >= dailyQuestLimitCount) break;
    }
}

void DailyQuestManager::ClaimReward(DailyQuestBase* quest) {
    // SaveClaimed sets claimedToday before the money is added, so a repeated click pays nothing.
    if (!quest || quest->claimedToday) return;
    quest->SaveClaimed();
    Score::I()->IncreaseScore(quest->reward);
    // The claim and its reward in one write: a crash must not keep the claim
    // without the money.
    SaveManager::I()->SavePurchase();
    onDailyQuestClaimed.Invoke();
}

int DailyQuestManager::ClaimedTodayCount() const {
    return static_cast<int>(std::count_if(selectedDailyQuests.begin(), selectedDailyQuests.end(),
                                          [](const auto& q) { return q->claimedToday; }));
}
