#pragma once

#include <memory>

// One state of an actor's state machine. States are shared objects so that
// one may answer itself from Update (return shared_from_this()).
class IState : public std::enable_shared_from_this<IState> {
public:
    virtual ~IState() = default;
    // Once, when the state becomes current.
    virtual void Start() = 0;
    // Once, when the state stops being current.
    virtual void Exit() = 0;
    // The next state, or null to stay.
    virtual std::shared_ptr<IState> Update() = 0;
};
