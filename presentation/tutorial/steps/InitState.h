#pragma once

#include "presentation/tutorial/BaseState.h"

namespace tutorial {

// The single-level chain's first step: moves on at the first update.
class InitState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "InitState"; }

    void Start() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override { return false; }

    // Built at start, handed over at the first update.
    std::shared_ptr<BaseState> nextState;
};

}  // namespace tutorial
