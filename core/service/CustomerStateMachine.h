#pragma once

#include "core/StateMachine.h"
#include "platform/Ref.h"

class CustomerBase;
class PlatformBase;

// Drives one customer from waiting for a table to leaving through the door.
class CustomerStateMachine : public StateMachine {
public:
    engine::Ref<CustomerBase> c;
    engine::Ref<PlatformBase> p;

    CustomerStateMachine(CustomerBase* customer, PlatformBase* platform);
    // Starts in the idle state.
    void Start() override;
};
