/*
 * Starts the player's carrying machine in the empty-tray state, which hides the tray.
 */
#include "core/carrying/OrderStateMachine.h"

#include "core/carrying/OrderStates.h"

namespace v2 {

OrderStateMachine::OrderStateMachine(Player* p) : player(p) {}

void OrderStateMachine::Start() {
    SetState(std::make_shared<order::IdleState>(player));
    state->Start();
}

}  // namespace v2
