/*
 * Holds a customer and its platform and begins the cycle by installing an idle state and then
 * starting it explicitly.
 */
#include "core/service/CustomerStateMachine.h"

#include "core/service/CustomerBase.h"
#include "core/service/CustomerStates.h"
#include "core/service/PlatformBase.h"

CustomerStateMachine::CustomerStateMachine(CustomerBase* customer, PlatformBase* platform)
    : c(customer), p(platform) {}

void CustomerStateMachine::Start() {
    SetState(std::make_shared<v2::customer::IdleState>(c.Get(), p.Get(), 120.0f));
    state->Start();
}
