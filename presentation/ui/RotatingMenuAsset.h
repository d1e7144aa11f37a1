#pragma once

#include "platform/Component.h"

// A menu prop that turns slowly about its own back axis.
class RotatingMenuAsset : public engine::Component {
public:
    static constexpr float DegreesPerSecond = 20.0f;

    void Update() override;
};
