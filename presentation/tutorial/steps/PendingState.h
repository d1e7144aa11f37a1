#pragma once

#include "presentation/tutorial/BaseState.h"

namespace tutorial {

// A step whose lesson is not built yet: it never completes and has no next
// step, so the chain stays on it for the rest of the run.
class PendingState : public BaseState {
public:
    using BaseState::BaseState;

    std::shared_ptr<BaseState> GetNextState() override { return nullptr; }
    bool LoadCompleted() const override { return false; }
};

}  // namespace tutorial
