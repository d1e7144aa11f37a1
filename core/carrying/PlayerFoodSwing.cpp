/*
 * Sways the carried stack, or straightens it once a stop was requested. Each fixed step starts a
 * short delayed pass that collects the tray's live children and poses them through stack_sway.
 * DisableSwing first switches new passes to straightening and later turns the component off.
 */
#include "core/carrying/PlayerFoodSwing.h"

#include <vector>

#include "core/carrying/Player.h"
#include "core/carrying/StackSway.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

// The upper bounds are inclusive: five items give 0.3, six give 0.5. An empty stack does not sway.
float PlayerFoodSwing::Amplitude(int count) {
    if (count <= 0) return 0.0f;
    if (count <= 2) return 0.15f;
    if (count <= 5) return 0.3f;
    if (count <= 10) return 0.5f;
    if (count <= 20) return 0.75f;
    if (count <= 30) return 1.2f;
    if (count <= 50) return 4.0f;
    return static_cast<float>(10 - (90 - count) / 90);
}

// The returned list is the shared member, so the next call overwrites it. Without a player or tray
// it is empty.
const std::vector<engine::Transform*>& PlayerFoodSwing::Stack() {
    stack_.clear();
    const v2::Player* p = player.Get();
    if (!p || !p->tray) return stack_;
    for (engine::Transform* child : p->tray->transform->Children())
        if (!child->gameObject->IsDestroyRequested()) stack_.push_back(child);
    return stack_;
}

void PlayerFoodSwing::Start() {
    if (!player) player = GetComponent<v2::Player>();
}

void PlayerFoodSwing::FixedUpdate() {
    // The mode is fixed when the pass is scheduled, so a change of the flag during the delay
    // affects only later passes.
    StartCoroutine(DelayedPass(disabled));
}

engine::Routine PlayerFoodSwing::DelayedPass(bool straightenOnly) {
    co_await engine::WaitForSeconds(PassDelaySeconds);
    if (straightenOnly)
        StraightenPass();
    else
        SwayPass();
}

void PlayerFoodSwing::SwayPass() {
    const std::vector<engine::Transform*>& stack = Stack();
    if (stack.empty()) return;
    // A non-empty stack means Stack() found the player, so it can be dereferenced here.
    stack_sway::Pass(
        stack, curve, Amplitude(static_cast<int>(stack.size())),
        stack_sway::IsStanding(*player, StandingThreshold), engine::Time::deltaTime,
        {plateSwingLerp, plateBackSwingLerp, plateSwingLerpRatio, plateSwingBackLerpRatio},
        swayProfile_);
}

void PlayerFoodSwing::StraightenPass() {
    const float dt = engine::Time::deltaTime;
    for (engine::Transform* item : Stack()) {
        plateSwingLerp = 0.0f;
        if (plateBackSwingLerp < 1.0f) plateBackSwingLerp += plateSwingBackLerpRatio * dt;
        stack_sway::Blend(item, 2.0f * plateBackSwingLerp, 0.0f);
    }
}

engine::Routine PlayerFoodSwing::DisableSwing() {
    // The routine runs on the caller; the sway may be gone by the time it resumes.
    engine::Ref<PlayerFoodSwing> self(this);
    // Set before the wait, so the passes started during those 0.3 s straighten the stack before
    // the component is turned off.
    disabled = true;
    co_await engine::WaitForSeconds(DisableDelaySeconds);
    if (self) self->SetEnabled(false);
}
