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

// True while the player's stick is shorter than `threshold` or missing.
bool IsStanding(const v2::Player& player, float threshold);

// Moves `item` by `h` (clamped to 0..1) toward x = 0 and y = `sway`.
void Blend(engine::Transform* item, float h, float sway);

// One pass over `stack`; the blends grow once per pass, at the first item.
void Pass(const std::vector<engine::Transform*>& stack, const engine::AnimationCurve& curve,
          float amplitude, bool standing, float dt, Blends blends);

}  // namespace stack_sway
