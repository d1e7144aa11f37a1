#pragma once

#include "presentation/tutorial/BaseState.h"

namespace tutorial {

// Points at the second burger extension pad and, once bought, shows the
// first idle machine.
class FirstIdleMachineState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "FirstIdleMachineState"; }

    void Start() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    static constexpr float CompleteDelay = 1.0f;

    bool idleMachineShowed = false;

private:
    void Complete();
};

}  // namespace tutorial
