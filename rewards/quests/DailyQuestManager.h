#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "platform/Event.h"
#include "rewards/quests/DailyQuestBase.h"

// Today's daily quests: when created it takes, in pool order, the first
// `dailyQuestLimitCount` quests not claimed on another day (a quest claimed
// today stays listed, marked claimed). The list is fixed for the scene;
// progress is read from today's counters of the player statistics.
class DailyQuestManager : public Singleton<DailyQuestManager> {
public:
    static constexpr std::string_view TypeName = "DailyQuestManager";

    // After each claim: the panel refreshes, the tracker reports it.
    static inline engine::Event<> onDailyQuestClaimed;

    // Scene values: the designed quests in selection order, and how many a day lists.
    std::vector<std::shared_ptr<DailyQuestBase>> dailyQuestPool;
    int dailyQuestLimitCount = 4;
    // Today's quests: runtime copies of pool assets.
    std::vector<std::shared_ptr<DailyQuestBase>> selectedDailyQuests;

    void Awake() override;

    // Builds `selectedDailyQuests`; the limit is looked at only after an
    // addition, so a limit of 0 or less still lists one quest.
    void GetDailyQuestList();
    // Pays a quest of today's list once a day; whether it is completed is the
    // panel's question.
    void ClaimReward(DailyQuestBase* quest);
    // Today's quests with `claimedToday` set.
    int ClaimedTodayCount() const;
};
