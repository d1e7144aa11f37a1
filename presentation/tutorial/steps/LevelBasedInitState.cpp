#include "presentation/tutorial/steps/LevelBasedInitState.h"

#include "presentation/tutorial/steps/PortalState.h"

namespace tutorial {

void LevelBasedInitState::Start() {
    BaseState::Start();
    nextState = std::make_shared<PortalState>(t, p);
}

std::shared_ptr<IState> LevelBasedInitState::Update() {
    // A debug skip meant for this step is used up here, not by the portal.
    BaseState::Update();
    return GetNextState();
}

std::shared_ptr<BaseState> LevelBasedInitState::GetNextState() {
    if (!nextState) nextState = std::make_shared<PortalState>(t, p);
    return nextState;
}

}  // namespace tutorial
