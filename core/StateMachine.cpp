#include "core/StateMachine.h"

void StateMachine::SetState(std::shared_ptr<IState> newState) {
    // While a state runs, the one replaced is kept until its Update returns.
    if (updating_ && !retired_) retired_ = std::move(state);
    state = std::move(newState);
}

void StateMachine::Update() {
    // Most frames end without a change: the state is only borrowed, so the
    // reference count (an atomic) is not touched on every actor every frame.
    IState* current = state.get();
    if (!current) return;
    updating_ = true;
    std::shared_ptr<IState> next = current->Update();
    updating_ = false;
    if (!next) {
        retired_.reset();
        return;
    }
    // `current` may have been replaced meanwhile; it is still alive then.
    std::shared_ptr<IState> keep = retired_ ? std::move(retired_) : state;
    current->Exit();
    state = next;
    next->Start();
}
