#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

// A balloon bobbing a unit up and back down every 2 s. Its parent is expected
// at height 0: it moves its local height to world heights.
class BaloonMovement : public engine::Component {
public:
    static constexpr float Rise = 1.0f;
    // Seconds: the first bob after start and between bobs; each half bob.
    static constexpr float Period = 2.0f;
    static constexpr float HalfBob = 1.0f;

    void Start() override;

private:
    engine::Routine Bob();
};
