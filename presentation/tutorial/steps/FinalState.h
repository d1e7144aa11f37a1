#pragma once

#include "presentation/tutorial/BaseState.h"

namespace tutorial {

// The chain's end: records that the tutorial was finished and stays current
// for the rest of the run.
class FinalState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "FinalState"; }

    void Start() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override { return nullptr; }
    // Nothing reads it back: every run ends here anew.
    bool LoadCompleted() const override { return false; }
};

}  // namespace tutorial
