/*
 * Works out the direction of an on-screen stick, either from a finger or mouse press that it
 * follows or from a value set by code. Refresh does the pointer work at most once per frame,
 * triggered by Update or by an earlier read. While enabled, the stick is registered with the
 * InputSystem, which passes stick events to SetDirection.
 */
#include "platform/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace engine {
namespace {

Vector2 ClampToUnit(Vector2 v) {
    float m = v.Magnitude();
    return m > 1.0f ? v / m : v;
}

}  // namespace

void Joystick::OnEnable() {
    auto& s = InputSystem::Get();
    // Any earlier entry for this stick is removed first, so enabling it twice does not list it
    // twice.
    std::erase_if(s.joysticks, [this](const Ref<Joystick>& j) { return j.Get() == this; });
    s.joysticks.emplace_back(this);
}

void Joystick::OnDisable() {
    // Find returns null when there is no current engine, so the stick can still be disabled then.
    if (InputSystem* s = InputSystem::Find())
        std::erase_if(s->joysticks,
                      [this](const Ref<Joystick>& j) { return !j || j.Get() == this; });
    Release();
}

void Joystick::SetDirection(Vector2 direction) {
    // ClampToUnit would let NaN through, since a comparison with NaN is false.
    if (std::isnan(direction.x) || std::isnan(direction.y)) direction = {};
    direction_ = ClampToUnit(direction);
    pointer_ = kNoPointer;
}

void Joystick::Release() {
    direction_ = {};
    pointer_ = kNoPointer;
}

Vector2 Joystick::Direction() const {
    Refresh();
    return direction_;
}

void Joystick::Update() {
    Refresh();
}

// Input is constant during a frame, so one look per frame is enough; the
// stick is read wherever it is first asked, so every reader sees the same value.
void Joystick::Refresh() const {
    if (refreshedFrame_ == Time::frameCount || !IsActiveAndEnabled()) return;
    // Marked before the work, so an acceptsPress callback that reads this stick returns at once
    // instead of recursing.
    refreshedFrame_ = Time::frameCount;

    auto inArea = [&](Vector2 p) {
        if (!screenArea.IsEmpty() && !screenArea.Contains(p)) return false;
        return !acceptsPress || acceptsPress(p);
    };
    if (pointer_ == kNoPointer) {
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began && inArea(t.position)) {
                pointer_ = t.fingerId;
                origin_ = t.position;
                break;
            }
        if (pointer_ == kNoPointer && Input::GetMouseButtonDown(0)) {
            Vector3 m = Input::mousePosition();
            if (inArea({m.x, m.y})) {
                pointer_ = kMouse;
                origin_ = {m.x, m.y};
            }
        }
    }
    // With no pointer, a direction from SetDirection stays as it is.
    if (pointer_ == kNoPointer) return;

    Vector2 at;
    bool held;
    if (pointer_ == kMouse) {
        Vector3 m = Input::mousePosition();
        at = {m.x, m.y};
        held = Input::GetMouseButton(0);
    } else {
        const Touch* t = Input::FindTouch(pointer_);
        // A finger missing from the touch list counts as let go.
        held = t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
        if (t) at = t->position;
    }
    if (!held) {
        direction_ = {};
        pointer_ = kNoPointer;
        return;
    }
    // With a handleRange of 100, an offset of (30, 40) gives (0.3, 0.4), and (300, 400) is
    // shortened to (0.6, 0.8). A range of 0 or less gives no deflection and avoids the division.
    Vector2 d = handleRange > 0 ? (at - origin_) / handleRange : Vector2{};
    d = ClampToUnit(d);
    direction_ = d.Magnitude() < deadZone ? Vector2{} : d;
}

}  // namespace engine
