/*
 * Saves the finished mark on each start, then returns no next step, so the machine stays here.
 */
#include "presentation/tutorial/steps/FinalState.h"

#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

void FinalState::Start() {
    BaseState::Start();
    SaveProgress(FinalStepOnboardingKey, FinalStepOnboarding::COMPLETED);
}

std::shared_ptr<IState> FinalState::Update() {
    BaseState::Update();
    return nullptr;
}

}  // namespace tutorial
