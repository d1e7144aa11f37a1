#pragma once

#include "presentation/tutorial/BaseState.h"

namespace tutorial {

// The land-based levels' first step: straight on to the portal.
class LevelBasedInitState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "LevelBasedInitState"; }

    void Start() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override { return false; }

    // Built when the step starts.
    std::shared_ptr<BaseState> nextState;
};

}  // namespace tutorial
