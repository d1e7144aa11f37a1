/*
 * Starts the first step and runs the current one each frame, except while a boost holds it.
 */
#include "presentation/tutorial/TutorialStateMachine.h"

#include "rewards/BoostManager.h"

void TutorialStateMachine::Start() {
    SetState(initState);
    if (initState) initState->Start();
}

void TutorialStateMachine::Update() {
    const tutorial::BaseState* current = Current();
    if (current && current->CanSkipUpdateFrames() && BoostManager::IsAnyBoostActive()) return;
    StateMachine::Update();
}

tutorial::BaseState* TutorialStateMachine::Current() const {
    // The cast is unchecked, so each state set here must be a tutorial::BaseState.
    return static_cast<tutorial::BaseState*>(state.get());
}
