/*
 * Builds the waiter's machine and puts it into its first state, idle, whose Start arms the timer
 * for leaving it.
 */
#include "core/service/WaiterStateMachine.h"

#include "core/service/PlatformBase.h"
#include "core/service/WaiterBase.h"
#include "core/service/WaiterStates.h"

WaiterStateMachine::WaiterStateMachine(WaiterBase* waiter, PlatformBase* platform)
    : w(waiter), p(platform) {}

void WaiterStateMachine::Start() {
    SetState(std::make_shared<v2::waiter::IdleState>(w.Get(), p.Get()));
    state->Start();
}
