/*
 * Shows the food menu area in phases: INIT until the countdown ends, SHOWING until the delayed
 * Shown call, then SHOWN until a second countdown completes and saves the step. Both countdowns
 * are fields of the tutorial, so Update changes shared state.
 */
#include "presentation/tutorial/steps/FoodMenuUnlockState.h"

#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/steps/FirstIdleMachineState.h"

namespace tutorial {

bool FoodMenuUnlockState::LoadCompleted() const {
    // Any saved value but INIT counts as done.
    return LoadProgress<FoodMenuOnboarding>(FoodMenuOnboardingKey) != FoodMenuOnboarding::INIT;
}

void FoodMenuUnlockState::Start() {
    BaseState::Start();
    if (LoadCompleted()) shouldGoToNextState = true;
}

std::shared_ptr<IState> FoodMenuUnlockState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    t->foodMenuCountdown -= engine::Time::deltaTime;
    // The countdown keeps falling below zero, so the state test is what limits the camera shot and
    // the timer to one run.
    if (t->foodMenuCountdown <= 0.0f && state == FoodMenuOnboarding::INIT) {
        state = FoodMenuOnboarding::SHOWING;
        t->ShowCamera("FoodMenuArea");
        if (t->foodMenuArrow) t->foodMenuArrow->SetActive(true);
        After(ShowingSeconds, &FoodMenuUnlockState::Shown);
    }
    if (state == FoodMenuOnboarding::SHOWN) {
        t->foodMenuDurationAfterShown -= engine::Time::deltaTime;
        if (t->foodMenuDurationAfterShown <= 0.0f) {
            state = FoodMenuOnboarding::COMPLETED;
            SaveProgress(FoodMenuOnboardingKey, state);
            // The next step is returned on the following Update.
            shouldGoToNextState = true;
        }
    }
    return nullptr;
}

void FoodMenuUnlockState::Shown() {
    state = FoodMenuOnboarding::SHOWN;
}

std::shared_ptr<BaseState> FoodMenuUnlockState::GetNextState() {
    return std::make_shared<FirstIdleMachineState>(t, p);
}

}  // namespace tutorial
