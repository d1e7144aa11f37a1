#include "core/StateMachine.h"

void StateMachine::Update() {
    // Held here so the state lives through its own Update and Exit even if
    // something replaces it meanwhile.
    std::shared_ptr<IState> current = state;
    if (!current) return;
    std::shared_ptr<IState> next = current->Update();
    if (!next) return;
    current->Exit();
    state = next;
    next->Start();
}
