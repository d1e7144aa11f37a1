#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/tween/TweenHandle.h"

namespace engine {
class Collider;
}

// The wheel's pointer: it flicks aside as each handle of the turning wheel
// reaches it and falls back as the handle passes.
class WheelOfFortuneArrowMovement : public engine::Component {
public:
    // A handle reached the pointer (the tick sound).
    static inline engine::Event<> onWheelCollided;

    engine::TweenHandle spinAnim;
    float maxAngle = 20.0f;  // degrees

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
