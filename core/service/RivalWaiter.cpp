#include "core/service/RivalWaiter.h"

#include "core/service/PlatformBase.h"
#include "core/service/WaiterStateMachine.h"

void RivalWaiter::Start() {
    stateMachine = std::make_unique<WaiterStateMachine>(this, platform.Get());
    stateMachine->Start();
}

void RivalWaiter::Update() {
    if (stateMachine) stateMachine->Update();
}
