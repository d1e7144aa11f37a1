#pragma once

#include "presentation/tutorial/BaseState.h"

#include "platform/Event.h"
#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Highlights the daily-quest HUD button once enough tables, money or time
// came, and the first claim button once the panel is open with a reward
// waiting; done when the panel is closed after a claim or a timeout. Stands
// still while a timed boost runs.
class DailyQuestUIState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "DailyQuestUIState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;
    bool CanSkipUpdateFrames() const override { return true; }

    void OnDailyQuestUIButtonClick();
    void OnDailyQuestClaimButtonClick();

    DailyQuestOnboarding state = DailyQuestOnboarding::INIT;
    float unlockTime = 0.0f;
    // The highlight never starts before this much time in the step.
    float countDown = 15.0f;
    // After the highlight starts, a closed panel ends the step without a click.
    float shouldClickTimeout = 10.0f;

    static constexpr float ClaimHighlightDelay = 1.0f;

private:
    void StartClaimHighlight();
    void SetPanelButtonsInteractable(bool interactable);
    engine::EventHandle uiButtonHandle;
    engine::EventHandle claimButtonHandle;
};

}  // namespace tutorial
