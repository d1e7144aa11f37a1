/*
 * Plays the end of a quest's row: the tick replaces the button, the row fades and money icons fly
 * to the panel. EnableTick is reached both from the click and from the panel's refreshes, so
 * ClaimEffects has to let one run through and ignore the others. The end of the fade hides the row
 * and then raises the event on which the panel re-stacks.
 */
#include "rewards/quests/DailyQuestHolderUI.h"

#include "platform/Haptics.h"
#include "platform/Transform.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "rewards/quests/DailyQuestManager.h"
#include "rewards/quests/DailyQuestUIManager.h"

// Looked up when the row wakes rather than on its first frame, so a quest
// claimed before the load also flies its icons on the panel's first refresh.
void DailyQuestHolderUI::Awake() {
    dailyQuestUIManager = GetComponentInParent<DailyQuestUIManager>();
    rect = GetComponent<engine::RectTransform>();
}

void DailyQuestHolderUI::OnClaimButtonClick() {
    // The claim event makes a listening panel refresh inside this call, which already ticks the
    // row; the EnableTick below then finds the fade running and starts nothing new.
    DailyQuestManager::I()->ClaimReward(dailyQuest.get());
    EnableTick();
}

void DailyQuestHolderUI::EnableClaimButton() {
    if (progressBarContainer) progressBarContainer->SetActive(false);
    if (claimButton) claimButton->SetActive(true);
}

void DailyQuestHolderUI::EnableTick() {
    if (progressBarContainer) progressBarContainer->SetActive(false);
    if (claimButton) claimButton->SetActive(false);
    if (tick) tick->SetActive(true);
    ClaimEffects();
}

void DailyQuestHolderUI::ClaimEffects() {
    if (claimCompleted || canvasTween.IsActive()) return;
    // The row may be destroyed before the tween ends, so the callback checks this reference
    // instead of using a bare pointer.
    engine::Ref<DailyQuestHolderUI> self(this);
    auto finish = [self] {
        if (!self) return;
        // Hidden and marked done before the event, so listeners lay out the rows without this one.
        self->gameObject->SetActive(false);
        self->claimCompleted = true;
        onHolderClaimEffectsDone.Invoke();
        if (engine::Haptics::IsEnabled()) engine::Haptics::Light();
    };
    if (canvasGroup) {
        canvasTween = engine::Tween::Fade(canvasGroup.Get(), 0.0f, FadeSeconds);
        canvasTween.OnComplete(finish);
    } else {
        // Nothing to fade: the row still goes after the fade's time.
        canvasTween =
            engine::Tween::Float([] { return 0.0f; }, [](float) {}, 1.0f, FadeSeconds, this);
        canvasTween.OnComplete(finish);
    }

    if (!dailyQuestUIManager || !moneyIconUI) return;
    engine::Transform* panel = dailyQuestUIManager->transform;
    const engine::Vector3 aim = dailyQuestUIManager->moneyAimPosition
                                    ? dailyQuestUIManager->moneyAimPosition->transform->Position()
                                    : panel->Position();
    // The five flights take 0.4, 0.6, 0.8, 1.0 and 1.2 seconds, so the last icon lands after the
    // one-second fade. The panel is their parent because the row is inactive by then.
    for (int k = 0; k < IconCount; ++k) {
        engine::GameObject* icon = engine::Instantiate(moneyIconUI.Get(), transform->Position(),
                                                       engine::Quaternion::identity(), panel);
        if (!icon) continue;
        engine::Tween::Move(icon->transform, aim,
                            FirstIconSeconds + IconStepSeconds * static_cast<float>(k))
            .OnComplete([icon] { engine::Destroy(icon); })
            .SetTarget(icon);
    }
}
