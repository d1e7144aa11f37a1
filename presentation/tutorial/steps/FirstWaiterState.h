#pragma once

#include "presentation/tutorial/BaseState.h"

#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Reveals the reception that sells waiters and points at it until it is
// bought or the tutorial's receptionSkipTimeOut runs out.
class FirstWaiterState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "FirstWaiterState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    void ShowReception();

    static constexpr float ShowDelay = 1.0f;

    float invokeTime = 0.0f;
    WaiterOnboarding updateState = WaiterOnboarding::INIT;
};

}  // namespace tutorial
