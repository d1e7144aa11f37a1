/*
 * Moves a carried stack one step per pass. While walking, Pass takes the item heights from
 * SwayProfile; it grows the blend of the current state, zeroes the other and lets Blend move each
 * item part of the way. Blends holds references, so the growth is kept in the caller's floats
 * between passes.
 */
#include "core/carrying/StackSway.h"

#include <cstring>

#include "core/carrying/Player.h"
#include "platform/Math.h"
#include "platform/SameBits.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"

namespace stack_sway {

bool SwayProfile::Holds(const engine::AnimationCurve& curve, int n, float amplitude) const {
    if (n != n_ || !engine::SameBits(amplitude, amplitude_)) return false;
    if (curve.preWrapMode != curve_.preWrapMode || curve.postWrapMode != curve_.postWrapMode)
        return false;
    // The keys are compared byte by byte, so a curve whose keys were edited in place is evaluated
    // again.
    const std::vector<engine::Keyframe>& keys = curve.Keys();
    const std::vector<engine::Keyframe>& held = curve_.Keys();
    return keys.size() == held.size() &&
           (keys.empty() ||
            std::memcmp(keys.data(), held.data(), keys.size() * sizeof(engine::Keyframe)) == 0);
}

const std::vector<float>& SwayProfile::For(const engine::AnimationCurve& curve, int n,
                                           float amplitude) {
    if (Holds(curve, n, amplitude)) return sways_;
    sways_.clear();
    // With four items the curve is read at 0.25, 0.5, 0.75 and 1, never at 0. An n of 0 skips the
    // loop and with it the division.
    for (int i = 0; i < n; ++i)
        sways_.push_back(curve.Evaluate(static_cast<float>(i + 1) / static_cast<float>(n)) *
                         amplitude);
    n_ = n;
    amplitude_ = amplitude;
    curve_ = curve;
    return sways_;
}

bool IsStanding(const v2::Player& player, float threshold) {
    return !player.joystick || player.joystick->Direction().Magnitude() < threshold;
}

// Starts from the current position, so repeated passes close a share of the remaining gap: with h
// 0.25 and sway 0, y goes 1, 0.75, 0.5625.
void Blend(engine::Transform* item, float h, float sway) {
    engine::Vector3 p = item->LocalPosition();
    h = engine::Mathf::Clamp01(h);
    p.x += h * (0.0f - p.x);
    p.y += h * (sway - p.y);
    item->SetLocalPosition(p);
}

void Pass(const std::vector<engine::Transform*>& stack, const engine::AnimationCurve& curve,
          float amplitude, bool standing, float dt, Blends blends, SwayProfile& profile) {
    const int n = static_cast<int>(stack.size());
    const std::vector<float>* sways = standing ? nullptr : &profile.For(curve, n, amplitude);
    for (int i = 0; i < n; ++i) {
        float h = 0.0f;
        float sway = 0.0f;
        if (standing) {
            blends.swing = 0.0f;
            // Growing only at the first item gives the whole stack the same h. At a ratio of 2 and
            // dt 0.02 the blend gains 0.04 per pass; an overshoot past 1 is clamped in Blend.
            if (i == 0 && blends.back < 1.0f) blends.back += blends.backRatio * dt;
            h = blends.back;
        } else {
            blends.back = 0.0f;
            if (i == 0 && blends.swing < 1.0f) blends.swing += blends.swingRatio * dt;
            h = blends.swing;
            sway = (*sways)[static_cast<std::size_t>(i)];
        }
        Blend(stack[static_cast<std::size_t>(i)], h, sway);
    }
}

}  // namespace stack_sway
