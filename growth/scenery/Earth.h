#pragma once

#include "platform/Component.h"

// A globe spinning about its own z axis.
class Earth : public engine::Component {
public:
    // Degrees per second.
    static constexpr float RotateSpeed = 35.0f;

    void Update() override;
};
