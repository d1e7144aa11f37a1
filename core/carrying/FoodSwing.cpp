/*
 * Sways the carried foods after each physics step: FixedUpdate starts a short delay, then SwayPass
 * gathers the foods and hands them to stack_sway::Pass with a profile kept from pass to pass.
 */
#include "core/carrying/FoodSwing.h"

#include <vector>

#include "core/carrying/Player.h"
#include "core/carrying/StackSway.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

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
    // Foods about to be destroyed are left out and not counted either: three entries with one of
    // them going sway at the amplitude for two, 2.0, not at 0.3.
    for (const auto& food : player->foodOnTray)
        if (food && !food->IsDestroyRequested()) stack.push_back(food->transform);
    if (stack.empty()) return;
    stack_sway::Pass(
        stack, curve, Amplitude(static_cast<int>(stack.size())),
        stack_sway::IsStanding(*player, StandingThreshold), engine::Time::deltaTime,
        {plateSwingLerp, plateBackSwingLerp, plateSwingLerpRatio, plateSwingBackLerpRatio},
        swayProfile_);
}
