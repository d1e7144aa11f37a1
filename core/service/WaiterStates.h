#pragma once

#include <memory>

#include "core/IState.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class FoodSpawnerBase;
class PlatformBase;
class ResourceProcessorBase;
class WaiterBase;

namespace v2::waiter {

// Shared by every waiter state: the waiter and its platform. A state whose
// customer is gone or no longer servable sends the waiter back to idle.
class BaseState : public IState {
public:
    engine::Ref<PlatformBase> p;
    engine::Ref<WaiterBase> w;

    BaseState(WaiterBase* waiter, PlatformBase* platform);
    void Start() override;
    void Exit() override {}
    std::shared_ptr<IState> Update() override { return nullptr; }

protected:
    virtual const char* Name() const = 0;
    // Back to idle, dropping the customer and any food reserved for the waiter.
    std::shared_ptr<IState> GoIdle();
};

class IdleState : public BaseState {
public:
    bool canGoNextState = false;

    using BaseState::BaseState;
    void Start() override;
    std::shared_ptr<IState> Update() override;

protected:
    const char* Name() const override { return "IdleState"; }
};

class TakeOrderState : public BaseState {
public:
    using BaseState::BaseState;
    void Start() override;
    std::shared_ptr<IState> Update() override;

protected:
    const char* Name() const override { return "TakeOrderState"; }
};

class WaitForFoodState : public BaseState {
public:
    engine::Ref<ResourceProcessorBase> selectedResourceProcessor;

    using BaseState::BaseState;
    void Start() override;
    std::shared_ptr<IState> Update() override;

protected:
    const char* Name() const override { return "WaitForFoodState"; }
};

class PickupFoodState : public BaseState {
public:
    engine::Vector3 foodPickupPoint{};
    engine::Ref<engine::GameObject> pickupPointParent;
    engine::Ref<FoodSpawnerBase> foodSpawnerSpawner;
    // How close to the pickup point the food is taken.
    static constexpr float PickupDistance = 2.0f;

    using BaseState::BaseState;
    void Start() override;
    std::shared_ptr<IState> Update() override;

protected:
    const char* Name() const override { return "PickupFoodState"; }

private:
    bool walking_ = false;
};

class ServeState : public BaseState {
public:
    bool setDestinationCoroutineRunning = false;

    using BaseState::BaseState;
    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;

protected:
    const char* Name() const override { return "ServeState"; }

private:
    static engine::Routine SetDestination(std::weak_ptr<ServeState> self);
    engine::RoutineHandle routine_;
};

}  // namespace v2::waiter
