#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Rect.h"

namespace engine {

// The on-screen stick: a direction with each axis in -1..1 and a length of
// at most 1. Tests, the autopilot and stick events of an input script set it
// with SetDirection; on a device a finger pressed inside `screenArea` steers
// it, the direction being the finger's offset from where it went down divided
// by `handleRange`, and letting go centres it.
class Joystick : public Component {
public:
    float handleRange = 100.0f;  // pixels for a full deflection
    float deadZone = 0.0f;       // deflections shorter than this read as none
    Rect screenArea;             // empty: the whole screen
    // Asked for each press inside the area; a press it refuses (one over a
    // button, say) does not steer. Null accepts every press.
    std::function<bool(Vector2)> acceptsPress;

    Vector2 Direction() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    // Holds the direction (longer ones are shortened to length 1) until the
    // next SetDirection, Release or finger press.
    void SetDirection(Vector2 direction);
    void Release();
    bool IsHeldByPointer() const { return pointer_ != kNoPointer; }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    static constexpr int kMouse = -1;

    void Refresh() const;

    mutable Vector2 direction_{};
    mutable int pointer_ = kNoPointer;
    mutable Vector2 origin_{};
    mutable long long refreshedFrame_ = -1;
};

}  // namespace engine
