#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/tween/TweenHandle.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class DailyQuestBase;
class DailyQuestUIManager;

// One row of the daily quest panel: the quest's text, reward and progress
// bar, then its claim button once completed, then a tick while the row fades
// out (with money icons flying to the counter) to stay hidden for the scene.
class DailyQuestHolderUI : public engine::Component {
public:
    static constexpr float FadeSeconds = 1.0f;
    static constexpr int IconCount = 5;
    // Icon k flies for FirstIconSeconds + k * IconStepSeconds.
    static constexpr float FirstIconSeconds = 0.4f;
    static constexpr float IconStepSeconds = 0.2f;

    // A row's fade has finished: the panel re-stacks its rows.
    static inline engine::Event<> onHolderClaimEffectsDone;

    // Scene values; each may be absent.
    engine::Ref<engine::Text> questExplanationText;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Text> progressBarText;
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::GameObject> progressBarContainer;
    // Its click runs OnClaimButtonClick (scene wiring); the tutorial looks at
    // whether it is shown.
    engine::Ref<engine::GameObject> claimButton;
    // Not driven by this component.
    engine::Ref<engine::GameObject> claimAgainWithAdButton;
    engine::Ref<engine::GameObject> tick;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::GameObject> moneyIconUI;

    // Set by the panel at each refresh; none before the first.
    std::shared_ptr<DailyQuestBase> dailyQuest;
    // The panel above it, found among its parents; may be absent.
    engine::Ref<DailyQuestUIManager> dailyQuestUIManager;
    engine::Ref<engine::RectTransform> rect;
    engine::TweenHandle canvasTween;
    // The claim effect has finished; the row stays hidden from then on.
    bool claimCompleted = false;

    void Awake() override;

    void OnClaimButtonClick();
    void EnableClaimButton();
    void EnableTick();
    // Fades the row out and flies the money icons; ignored once done or while fading.
    void ClaimEffects();
};
