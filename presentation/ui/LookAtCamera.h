#pragma once

#include "platform/Component.h"

// A sign that faces away from the main camera, so its text reads correctly.
class LookAtCamera : public engine::Component {
public:
    void Update() override;
};
