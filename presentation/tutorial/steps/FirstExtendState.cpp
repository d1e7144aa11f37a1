/*
 * Shows the locked pad by camera, opens it after a delay and waits for a purchase. Update walks a
 * small phase machine, one phase per frame at most, and then checks the scene for a bought part.
 * Completion is read from the scene and not from a saved key.
 */
#include "presentation/tutorial/steps/FirstExtendState.h"

#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/steps/FirstWaiterState.h"

namespace tutorial {

bool FirstExtendState::LoadCompleted() const {
    return t->BurgerExtensionParts() > 0;
}

void FirstExtendState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial) {
        shouldGoToNextState = true;
        return;
    }
    if (t->burgerExtendPartLock) t->ShowCamera("FirstExtendPart");
}

std::shared_ptr<IState> FirstExtendState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    if (updateState == FirstExtendUpdateState::INIT) {
        invokeTime += engine::Time::deltaTime;
        // The pad opens one Update after the delay has passed, since the next phase is handled in
        // the other branch.
        if (invokeTime > ShowArrowDelay) updateState = FirstExtendUpdateState::SHOW_ARROW_START;
    } else if (updateState == FirstExtendUpdateState::SHOW_ARROW_START) {
        t->RemoveBurgerExtendLock();
        if (t->burgerExtendPartArrow) t->burgerExtendPartArrow->SetActive(true);
        t->SetDirArrowTarget(t->burgerExtendPartTarget);
        invokeTime = 0.0f;
        updateState = FirstExtendUpdateState::SHOW_ARROW_FINISHED;
    }
    if (!t->burgerExtendPartLock) t->SetDirArrowTarget(nullptr);
    // Start does not look for a bought part, so a run that already has one ends the step here in
    // its first Update.
    if (LoadCompleted()) return GetNextState();
    return nullptr;
}

void FirstExtendState::Exit() {
    // A skip still opens the pad.
    t->RemoveBurgerExtendLock();
}

std::shared_ptr<BaseState> FirstExtendState::GetNextState() {
    return std::make_shared<FirstWaiterState>(t, p);
}

}  // namespace tutorial
