#pragma once

#include <vector>

#include "core/carrying/StackSway.h"
#include "platform/AnimationCurve.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace v2 {
class Player;
}

// Sways the player's stack of carried items while walking and straightens it
// while standing. Works on the tray's children, each moved in its local x/y
// (the tray's local z points up, so z keeps the stack height).
class PlayerFoodSwing : public engine::Component {
public:
    static constexpr float PassDelaySeconds = 0.002f;
    static constexpr float DisableDelaySeconds = 0.3f;
    // Stick deflections shorter than this count as standing.
    static constexpr float StandingThreshold = 0.01f;

    // Sway profile over the stack, evaluated at (i + 1) / n.
    engine::AnimationCurve curve;
    engine::Ref<v2::Player> player;
    // Blends toward the swayed and the upright pose, 0..1.
    float plateSwingLerp = 0.0f;
    float plateBackSwingLerp = 0.0f;
    // Growth per second of the two blends.
    float plateSwingLerpRatio = 1.0f;
    float plateSwingBackLerpRatio = 1.0f;
    // Straighten-only mode while standing at a food station.
    bool disabled = false;

    // Sway amplitude for a stack of `count` items.
    static float Amplitude(int count);

    // Sets `disabled`, waits 0.3 s, then disables this component. Meant to be
    // started on the caller (a station), which may stop it when the player
    // leaves before it ends.
    engine::Routine DisableSwing();

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Routine DelayedPass(bool straightenOnly);
    void SwayPass();
    void StraightenPass();
    // The carried items of the current pass; kept so a pass (one per fixed
    // step) allocates nothing.
    const std::vector<engine::Transform*>& Stack();
    std::vector<engine::Transform*> stack_;
    stack_sway::SwayProfile swayProfile_;
};
