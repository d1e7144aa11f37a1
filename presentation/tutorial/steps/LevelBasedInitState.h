#pragma once

#include "presentation/tutorial/steps/PendingState.h"

namespace tutorial {

// Not taught yet: the chain stops here.
class LevelBasedInitState : public PendingState {
public:
    using PendingState::PendingState;
    std::string_view Name() const override { return "LevelBasedInitState"; }
};

}  // namespace tutorial
