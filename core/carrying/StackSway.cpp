#include "core/carrying/StackSway.h"

#include "core/carrying/Player.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"

namespace stack_sway {

bool IsStanding(const v2::Player& player, float threshold) {
    return !player.joystick || player.joystick->Direction().Magnitude() < threshold;
}

void Blend(engine::Transform* item, float h, float sway) {
    engine::Vector3 p = item->LocalPosition();
    h = engine::Mathf::Clamp01(h);
    p.x += h * (0.0f - p.x);
    p.y += h * (sway - p.y);
    item->SetLocalPosition(p);
}

void Pass(const std::vector<engine::Transform*>& stack, const engine::AnimationCurve& curve,
          float amplitude, bool standing, float dt, Blends blends) {
    const int n = static_cast<int>(stack.size());
    for (int i = 0; i < n; ++i) {
        float h = 0.0f;
        float sway = 0.0f;
        if (standing) {
            blends.swing = 0.0f;
            if (i == 0 && blends.back < 1.0f) blends.back += blends.backRatio * dt;
            h = blends.back;
        } else {
            blends.back = 0.0f;
            if (i == 0 && blends.swing < 1.0f) blends.swing += blends.swingRatio * dt;
            h = blends.swing;
            sway = curve.Evaluate(static_cast<float>(i + 1) / static_cast<float>(n)) * amplitude;
        }
        Blend(stack[static_cast<std::size_t>(i)], h, sway);
    }
}

}  // namespace stack_sway
