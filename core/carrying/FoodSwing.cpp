#include "core/carrying/FoodSwing.h"

#include <vector>

#include "core/carrying/Player.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"

float FoodSwing::Amplitude(int count) {
    if (count <= 0) return 0.0f;
    if (count <= 2) return 2.0f;
    if (count <= 5) return 0.3f;
    if (count <= 10) return 0.5f;
    if (count <= 20) return 0.75f;
    if (count <= 50) return 1.4f;
    if (count <= 70) return 3.0f;
    return static_cast<float>(25 - (90 - count) / 90);
}

void FoodSwing::Start() {
    if (!player) player = GetComponent<v2::Player>();
}

void FoodSwing::FixedUpdate() {
    StartCoroutine(DelayedPass());
}

engine::Routine FoodSwing::DelayedPass() {
    co_await engine::WaitForSeconds(PassDelaySeconds);
    SwayPass();
}

void FoodSwing::SwayPass() {
    if (!player) return;
    std::vector<engine::Transform*> stack;
    for (const auto& food : player->foodOnTray)
        if (food && !food->IsDestroyRequested()) stack.push_back(food->transform);
    const int n = static_cast<int>(stack.size());
    if (n == 0) return;
    const float amplitude = Amplitude(n);
    const float dt = engine::Time::deltaTime;
    const bool standing =
        !player->joystick || player->joystick->Direction().Magnitude() < StandingThreshold;
    for (int i = 0; i < n; ++i) {
        float h = 0.0f;
        float sway = 0.0f;
        if (standing) {
            plateSwingLerp = 0.0f;
            if (i == 0 && plateBackSwingLerp < 1.0f)
                plateBackSwingLerp += plateSwingBackLerpRatio * dt;
            h = plateBackSwingLerp;
        } else {
            plateBackSwingLerp = 0.0f;
            if (i == 0 && plateSwingLerp < 1.0f) plateSwingLerp += plateSwingLerpRatio * dt;
            h = plateSwingLerp;
            sway = curve.Evaluate(static_cast<float>(i + 1) / static_cast<float>(n)) * amplitude;
        }
        engine::Transform* item = stack[static_cast<std::size_t>(i)];
        engine::Vector3 p = item->LocalPosition();
        h = engine::Mathf::Clamp01(h);
        p.x += h * (0.0f - p.x);
        p.y += h * (sway - p.y);
        item->SetLocalPosition(p);
    }
}
