/*
 * Builds the food pickup step in Start, which must run first, because Update only returns that
 * stored pointer.
 */
#include "presentation/tutorial/steps/InitState.h"

#include "presentation/tutorial/steps/FirstFoodPickupState.h"

namespace tutorial {

void InitState::Start() {
    BaseState::Start();
    nextState = GetNextState();
}

std::shared_ptr<IState> InitState::Update() {
    return nextState;
}

std::shared_ptr<BaseState> InitState::GetNextState() {
    return std::make_shared<FirstFoodPickupState>(t, p);
}

}  // namespace tutorial
