#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

// The wheel of fortune's pointer. Only its event exists so far.
class WheelOfFortuneArrowMovement : public engine::Component {
public:
    // A wheel handle passed the pointer. Process-wide: tests Clear() it.
    static inline engine::Event<> onWheelCollided;
};
