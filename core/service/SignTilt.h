#pragma once

#include <cstdint>

#include "platform/Math.h"

namespace engine {
class Transform;
}  // namespace engine

// Turns a sign to {30, y, z} degrees each frame, as the order bubble and the
// VIP sign holder do, and skips the turn when it would write back the rotation
// the sign already has. The turn's result depends only on y, z and the
// parent's world rotation; a sign that pulses in scale or bobs keeps it.
class SignTilt {
public:
    void Apply(engine::Transform& sign, float y, float z);

private:
    bool turned_ = false;
    float y_ = 0.0f;
    float z_ = 0.0f;
    // The parent's world stamp at the turn (0 without a parent). Stamps are
    // unique across transforms, so an equal one is the same parent, unmoved.
    std::uint64_t parentStamp_ = 0;
    engine::Quaternion local_{};  // the sign's local rotation the turn left
};
