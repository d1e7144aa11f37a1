#pragma once

#include <memory>

#include "core/IState.h"

class PlatformBase;
class ResourceProcessorBase;
class ResourceAndFoodStack;
namespace engine {
class GameObject;
}

namespace resource {

// The machine's states hold plain pointers: the machine owns its state
// machine, so they never outlive it.
class BaseState : public IState {
public:
    engine::GameObject* r = nullptr;
    PlatformBase* p = nullptr;
    ResourceProcessorBase* rp = nullptr;
    ResourceAndFoodStack* stack = nullptr;

    BaseState(engine::GameObject* r, PlatformBase* p) : r(r), p(p) {}
    BaseState(engine::GameObject* r, PlatformBase* p, ResourceProcessorBase* rp,
              ResourceAndFoodStack* stack)
        : r(r), p(p), rp(rp), stack(stack) {}

    void Start() override {}
    void Exit() override {}
    std::shared_ptr<IState> Update() override { return nullptr; }
};

class IdleState : public BaseState {
public:
    using BaseState::BaseState;
    void Start() override;
    std::shared_ptr<IState> Update() override;
};

class ProcessState : public BaseState {
public:
    // Seconds of game time until the food.
    float resourceProcessTime = 2.5f;

    using BaseState::BaseState;
    void Start() override;
    std::shared_ptr<IState> Update() override;
    void CreateNewFood();
};

}  // namespace resource
