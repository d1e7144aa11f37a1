#pragma once

#include "presentation/tutorial/steps/PendingState.h"

namespace tutorial {

// The chain's end; what it does comes with the last lessons.
class FinalState : public PendingState {
public:
    using PendingState::PendingState;
    std::string_view Name() const override { return "FinalState"; }
};

}  // namespace tutorial
