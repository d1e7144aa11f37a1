#pragma once

#include <memory>

#include "core/IState.h"

// Drives one actor: each Update asks the current state for its successor and,
// when one comes, exits the old state and starts the new one (a state that
// answers itself is exited and started again). Ticked by its actor only.
class StateMachine {
public:
    // Null until the subclass's Start.
    std::shared_ptr<IState> state;

    StateMachine() = default;
    virtual ~StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Creates the first state from the actor references, stores it and starts it.
    virtual void Start() = 0;
    virtual void Update();
    // Replaces the current state without calling Start or Exit.
    void SetState(std::shared_ptr<IState> newState);

private:
    // True while the current state's Update runs.
    bool updating_ = false;
    // The state SetState replaced during that Update, kept alive until it returns.
    std::shared_ptr<IState> retired_;
};
