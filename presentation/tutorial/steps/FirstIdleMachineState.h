#pragma once

#include "presentation/tutorial/BaseState.h"

namespace tutorial {

// Points at the second burger extension pad and, once bought, shows the
// first idle machine; ends without it when no second part can be bought.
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
    // False once the limit (or a missing platform) rules a second part out.
    bool SecondPartCanCome() const;
};

}  // namespace tutorial
