#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

// A basketball player bouncing the ball: dribbling (down and up) or, while
// standing, pushing it forward and back.
class BasketballPlayer : public engine::Component {
public:
    static constexpr float BallTravel = 0.95f;

    engine::Ref<engine::GameObject> ball;
    bool isDribbling = false;

    void Start() override;

private:
    engine::Routine Bounce();
};
