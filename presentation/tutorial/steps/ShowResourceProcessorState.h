#pragma once

#include "presentation/tutorial/steps/PendingState.h"

namespace tutorial {

// Not taught yet: the chain stops here.
class ShowResourceProcessorState : public PendingState {
public:
    using PendingState::PendingState;
    std::string_view Name() const override { return "ShowResourceProcessorState"; }
};

}  // namespace tutorial
