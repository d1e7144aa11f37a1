/*
 * Ties the general state machine to one waiter and its platform, which it hands to the first
 * state.
 */
#pragma once

#include "core/StateMachine.h"
#include "platform/Ref.h"

class PlatformBase;
class WaiterBase;

class WaiterStateMachine : public StateMachine {
public:
    engine::Ref<WaiterBase> w;
    engine::Ref<PlatformBase> p;

    WaiterStateMachine(WaiterBase* waiter, PlatformBase* platform);
    // Starts in the idle state.
    void Start() override;
};
