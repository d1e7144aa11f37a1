#include "core/kitchen/ResourceWorkerStateMachine.h"

#include "core/kitchen/ResourceWorkerStates.h"

void ResourceWorkerStateMachine::Start() {
    state = std::make_shared<resource::worker::IdleState>(rw, p);
    state->Start();
}
