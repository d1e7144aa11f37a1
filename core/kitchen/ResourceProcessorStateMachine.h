#pragma once

#include "core/StateMachine.h"

class PlatformBase;
class ResourceProcessorBase;
class ResourceAndFoodStack;
namespace engine {
class GameObject;
}

// A kitchen machine's cycle: idle until it holds a box, then one food per
// processing period.
class ResourceProcessorStateMachine : public StateMachine {
public:
    ResourceProcessorBase* rp;
    PlatformBase* p;
    engine::GameObject* r;
    ResourceAndFoodStack* stack;

    ResourceProcessorStateMachine(ResourceProcessorBase* rp, PlatformBase* p, engine::GameObject* r,
                                  ResourceAndFoodStack* stack)
        : rp(rp), p(p), r(r), stack(stack) {}

    void Start() override;
};
