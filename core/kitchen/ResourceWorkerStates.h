#pragma once

#include <memory>

#include "core/IState.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class PlatformBase;
class ResourceProcessorBase;
class ResourceWorker;

namespace resource::worker {

// The worker owns its state machine, so the states' worker pointer stays
// good; the platform is held by reference and may be gone.
class BaseState : public IState {
public:
    ResourceWorker* rw;
    engine::Ref<PlatformBase> p;

    BaseState(ResourceWorker* rw, PlatformBase* p);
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

class GoToSupplyBaseState : public BaseState {
public:
    // Within this straight-line distance the worker is at the supply base.
    static constexpr float ArriveDistance = 0.38f;
    engine::Ref<engine::GameObject> supplyBasePoint;

    using BaseState::BaseState;
    void Start() override;
    std::shared_ptr<IState> Update() override;
};

class TakeResourceBoxState : public BaseState {
public:
    engine::Ref<engine::GameObject> res;
    bool isResSelected = false;

    using BaseState::BaseState;
    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
};

class ChooseProcessorToDropState : public BaseState {
public:
    static constexpr float ArriveDistance = 0.15f;
    engine::Ref<ResourceProcessorBase> rp;
    engine::Vector3 dropPoint;

    using BaseState::BaseState;
    void Start() override;
    std::shared_ptr<IState> Update() override;
};

class DropResourceBoxState : public BaseState {
public:
    engine::Ref<ResourceProcessorBase> rp;

    using BaseState::BaseState;
    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
};

}  // namespace resource::worker
