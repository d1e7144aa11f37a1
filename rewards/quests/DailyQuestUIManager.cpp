/*
 * Fills the scene's fixed rows from the manager's list and switches between the quest panel and
 * the completed panel. A refresh runs at start, after each claim and on a timer; it pairs row i
 * with quest i and lights the badge if some quest waits to be claimed. The end of a row's fade
 * takes a shorter path, which re-stacks the list and may swap the panels.
 */
#include "rewards/quests/DailyQuestUIManager.h"

#include <string>

#include "core/TimeUtils.h"
#include "platform/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/ui/CravelinListView.h"
#include "rewards/BoostManager.h"
#include "rewards/quests/DailyQuestBase.h"
#include "rewards/quests/DailyQuestHolderUI.h"
#include "rewards/quests/DailyQuestManager.h"

namespace {

// Starting and cancelling the repeated refresh must use the same name.
constexpr const char* kRefreshInvoke = "PopulateDailyQuestsHolders";

bool Shown(const engine::Ref<engine::GameObject>& object) {
    return object && object->ActiveSelf();
}

}  // namespace

void DailyQuestUIManager::Start() {
    FindDailyQuestHolders();
    PopulateDailyQuestsHolders();
    claimedHandle = DailyQuestManager::onDailyQuestClaimed.Subscribe(
        this, [this] { PopulateDailyQuestsHolders(); });
    effectsDoneHandle = DailyQuestHolderUI::onHolderClaimEffectsDone.Subscribe(this, [this] {
        if (listView) listView->PopulateList();
        CheckQuestsCompletedPanelWhenClaim();
    });
    // Counters and the time to midnight change without raising either event above, so a timer
    // keeps the rows current.
    InvokeRepeating(
        kRefreshInvoke, [this] { PopulateDailyQuestsHolders(); }, RefreshSeconds, RefreshSeconds);
}

void DailyQuestUIManager::OnDestroy() {
    // The events are static and can outlive this panel; a handler left behind would call through a
    // dangling pointer.
    DailyQuestManager::onDailyQuestClaimed.Unsubscribe(claimedHandle);
    DailyQuestHolderUI::onHolderClaimEffectsDone.Unsubscribe(effectsDoneHandle);
    CancelInvoke(kRefreshInvoke);
}

void DailyQuestUIManager::FindDailyQuestHolders() {
    dailyQuestHolders.clear();
    if (!questHolderContainer) return;
    for (engine::Transform* child : questHolderContainer->transform->Children())
        dailyQuestHolders.emplace_back(child->gameObject);
}

void DailyQuestUIManager::PopulateDailyQuestsHolders() {
    const std::string untilMidnight = TimeUtils::TimeUntilMidnight();
    if (timerText) timerText->text = untilMidnight;
    if (completedPanelTimerText) completedPanelTimerText->text = untilMidnight;

    const auto& quests = DailyQuestManager::I()->selectedDailyQuests;
    bool claimable = false;
    for (std::size_t i = 0; i < dailyQuestHolders.size(); ++i) {
        engine::GameObject* row = dailyQuestHolders[i].Get();
        if (!row) continue;
        // With four rows and three quests the fourth row is hidden. Quests beyond the last row are
        // not shown and do not light the badge.
        if (i >= quests.size()) {
            row->SetActive(false);
            continue;
        }
        auto* holder = row->GetComponent<DailyQuestHolderUI>();
        if (!holder) continue;
        const std::shared_ptr<DailyQuestBase>& quest = quests[i];
        // A row that has finished its fade must stay hidden, although its quest remains in the
        // list.
        if (!holder->claimCompleted) row->SetActive(true);
        holder->dailyQuest = quest;
        if (holder->questExplanationText) holder->questExplanationText->text = quest->explanation;
        if (holder->rewardText) holder->rewardText->text = std::to_string(quest->reward);
        if (holder->progressBar)
            holder->progressBar->SetFillAmount(static_cast<float>(quest->GetProgressRatio()));
        if (holder->progressBarText) holder->progressBarText->text = quest->GetProgressText();
        if (quest->claimedToday) {
            // Runs again on each refresh of a claimed quest; ClaimEffects ignores the repeats.
            holder->EnableTick();
        } else if (quest->IsCompleted()) {
            holder->EnableClaimButton();
            claimable = true;
        }
    }
    BadgeSetActive(claimable);
    if (listView) listView->PopulateList();
}

void DailyQuestUIManager::ToggleDailyQuestPanel() {
    const engine::Ref<engine::GameObject>& panel =
        AllQuestsForTodayCompleted() ? dailyQuestsCompletedPanel : dailyQuestPanel;
    SetActive(panel, !Shown(panel));
    BoostManager::onOtherUIOpen.Invoke();
}

void DailyQuestUIManager::CloseQuestsCompletedPanel() {
    SetActive(dailyQuestPanel, false);
    SetActive(dailyQuestsCompletedPanel, false);
    BoostManager::onOtherUIClose.Invoke();
}

void DailyQuestUIManager::BadgeSetActive(bool active) {
    SetActive(dailyQuestButtonBadge, active);
}

bool DailyQuestUIManager::AllQuestsForTodayCompleted() const {
    const DailyQuestManager* manager = DailyQuestManager::I();
    // An empty list counts as completed, since 0 >= 0, so the toggle then picks the completed
    // panel.
    return manager->ClaimedTodayCount() >= static_cast<int>(manager->selectedDailyQuests.size());
}

void DailyQuestUIManager::CheckQuestsCompletedPanelWhenClaim() {
    // Called when a fade ends and not at the claim, so the last row can play its effect first.
    // With the quest panel closed nothing is swapped, and the completed panel does not open by
    // itself.
    if (!AllQuestsForTodayCompleted() || !Shown(dailyQuestPanel)) return;
    SetActive(dailyQuestPanel, false);
    SetActive(dailyQuestsCompletedPanel, true);
}

bool DailyQuestUIManager::IsOpen() const {
    return Shown(dailyQuestPanel) || Shown(dailyQuestsCompletedPanel);
}
