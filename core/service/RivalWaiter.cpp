/*
 * Builds the state machine on start, so platform must be set by then, and steps it every frame.
 */
#include "core/service/RivalWaiter.h"

#include "core/service/PlatformBase.h"
#include "core/service/WaiterStateMachine.h"

void RivalWaiter::Start() {
    stateMachine.emplace(this, platform.Get());
    stateMachine->Start();
}

void RivalWaiter::Update() {
    if (stateMachine) stateMachine->Update();
}
