#pragma once

#include <memory>

#include "core/StateMachine.h"
#include "platform/Ref.h"
#include "presentation/tutorial/BaseState.h"

class Tutorial;
namespace v2 {
class Player;
}  // namespace v2

// The tutorial's machine: its states are the steps. While a timed boost runs
// it holds a step that asks for it still (its timers and checks wait).
class TutorialStateMachine : public StateMachine {
public:
    TutorialStateMachine(Tutorial* t, engine::Ref<v2::Player> p,
                         std::shared_ptr<tutorial::BaseState> initState)
        : t(t), p(std::move(p)), initState(std::move(initState)) {}

    // Makes the first step current and starts it.
    void Start() override;
    void Update() override;

    // The current step; null before Start.
    tutorial::BaseState* Current() const;

    Tutorial* t;
    engine::Ref<v2::Player> p;
    std::shared_ptr<tutorial::BaseState> initState;
};
