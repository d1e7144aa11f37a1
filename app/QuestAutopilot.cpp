/*
 * Works the daily quest panel and the bonus waiter's hire button through on-screen buttons. The
 * quest part reads the panel's state afresh on each call, while the hire part keeps one value
 * between calls: the time before which it makes no new tap.
 */
#include "app/QuestAutopilot.h"

#include "ads/AdManager.h"
#include "ads/BonusWaiterRewardedPopupButton.h"
#include "app/AutopilotSearch.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "rewards/BonusWaiter.h"
#include "rewards/quests/DailyQuestHolderUI.h"
#include "rewards/quests/DailyQuestUIManager.h"

namespace app {
namespace {

// A tap starts an ad; the next one waits until that ad has had its time.
constexpr double kHireTapGapSeconds = 10.0;
// Real seconds since start-up; a value further off than the gap is from an
// earlier engine, whose clock started anew.
double nextHireTap = 0.0;

// A tap at 100 s sets nextHireTap to 110: at 104 the wait is 6, so it holds; at 110 it is 0 and
// ends. If the clock restarts and reads 2, the wait of 108 exceeds the gap and is ignored.
bool WaitingForLastHireTap() {
    const double wait = nextHireTap - engine::Time::realtimeSinceStartup;
    return wait > 0.0 && wait <= kHireTapGapSeconds;
}

bool Press(engine::Button* button) {
    return button && button->gameObject->ActiveInHierarchy() && button->interactable &&
           button->Click();
}

bool Shown(const engine::Ref<engine::GameObject>& object) {
    return object && object->ActiveInHierarchy();
}

bool HireButtonReady(const BonusWaiter* waiter) {
    const BonusWaiterRewardedPopupButton* button = waiter->popupRewardedButton.Get();
    const AdManager* ads = engine::FindObjectOfType<AdManager>();
    return !waiter->activated && button && !button->forceNonInteractable && ads &&
           ads->IsRewardedVideoAvailable();
}

}  // namespace

void TapDailyQuests() {
    TapDailyQuests(engine::FindObjectOfType<DailyQuestUIManager>());
}

void TapDailyQuests(DailyQuestUIManager* panel) {
    if (!panel) return;
    if (!panel->IsOpen()) {
        if (Shown(panel->dailyQuestButtonBadge)) Press(panel->dailyQuestButton.Get());
        return;
    }
    bool claimed = false;
    for (const auto& row : panel->dailyQuestHolders) {
        const auto* holder = row ? row->GetComponent<DailyQuestHolderUI>() : nullptr;
        if (!holder || !Shown(holder->claimButton)) continue;
        // Press stands on the right of |=, so it runs for each shown row even after one claim has
        // succeeded.
        claimed |= Press(holder->claimButton->GetComponent<engine::Button>());
    }
    if (claimed) return;
    // The completed panel's button is tried only when the ordinary close button takes no click.
    if (!Press(panel->closeButton.Get())) Press(panel->completedPanelCloseButton.Get());
}

bool PlanBonusWaiterHire(engine::Vector3 from, engine::Vector3& where, bool* pressed) {
    const auto waiters = engine::FindObjectsOfType<BonusWaiter>();
    BonusWaiter* waiter =
        autopilot::Nearest(waiters, from, [](BonusWaiter* w) { return HireButtonReady(w); });
    if (!waiter || WaitingForLastHireTap()) return false;
    engine::Button* button = waiter->popupRewardedButton->button.Get();
    // Until the button can be pressed, the caller is sent to the waiter's initialPos instead.
    if (Press(button)) {
        if (pressed) *pressed = true;
        nextHireTap = engine::Time::realtimeSinceStartup + kHireTapGapSeconds;
        return false;
    }
    where = waiter->initialPos;
    return true;
}

void ResetBonusWaiterHire() {
    nextHireTap = 0.0;
}

}  // namespace app
