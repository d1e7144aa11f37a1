#pragma once

#include "platform/Component.h"

// Turns a UI element about its z axis for ever (a spinner).
class UIRotator : public engine::Component {
public:
    // Seconds per turn.
    float rotateSpeed = 1.0f;

    void Start() override;
};
