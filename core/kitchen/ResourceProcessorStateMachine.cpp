/*
 * Puts a kitchen machine's cycle into its idle state and starts it.
 */
#include "core/kitchen/ResourceProcessorStateMachine.h"

#include "core/kitchen/ResourceProcessorStates.h"

void ResourceProcessorStateMachine::Start() {
    SetState(std::make_shared<resource::IdleState>(r, p, rp, stack));
    state->Start();
}
