#pragma once

#include "platform/Component.h"

// A dance floor that keeps turning about its own z axis.
class DancingArea : public engine::Component {
public:
    // Degrees per second.
    float rotateSpeed = 0.0f;

    void Update() override;
};
