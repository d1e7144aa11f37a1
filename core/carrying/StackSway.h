#pragma once

#include <vector>

#include "platform/AnimationCurve.h"

namespace engine {
class Transform;
}
namespace v2 {
class Player;
}

// The pass both carried-stack sways share: every item is blended toward the
// swayed pose while walking and toward upright while standing.
namespace stack_sway {

// The two blends of a sway and their growth per second.
struct Blends {
    float& swing;
    float& back;
    float swingRatio;
    float backRatio;
};

// The swayed height of every item of a stack, curve((i + 1) / n) x amplitude,
// held while the curve, the stack's size and the amplitude stay as they were:
// a pass comes every fixed step, and the curve's spline costs more than the
// blend it feeds.
class SwayProfile {
public:
    const std::vector<float>& For(const engine::AnimationCurve& curve, int n, float amplitude);

private:
    bool Holds(const engine::AnimationCurve& curve, int n, float amplitude) const;

    // -1: nothing held yet.
    int n_ = -1;
    float amplitude_ = 0.0f;
    engine::AnimationCurve curve_;
    std::vector<float> sways_;
};

// True while the player's stick is shorter than `threshold` or missing.
bool IsStanding(const v2::Player& player, float threshold);

// Moves `item` by `h` (clamped to 0..1) toward x = 0 and y = `sway`.
void Blend(engine::Transform* item, float h, float sway);

// One pass over `stack`; the blends grow once per pass, at the first item.
// `profile` holds the curve's sways between passes.
void Pass(const std::vector<engine::Transform*>& stack, const engine::AnimationCurve& curve,
          float amplitude, bool standing, float dt, Blends blends, SwayProfile& profile);

}  // namespace stack_sway
