/*
 * Puts the worker into its idle state, from which the others follow.
 */
#include "core/kitchen/ResourceWorkerStateMachine.h"

#include "core/kitchen/ResourceWorkerStates.h"

void ResourceWorkerStateMachine::Start() {
    SetState(std::make_shared<resource::worker::IdleState>(rw, p));
    state->Start();
}
