#pragma once

#include "core/carrying/StackSway.h"
#include "platform/AnimationCurve.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace v2 {
class Player;
}

// The older stack sway: like PlayerFoodSwing but over the carried foods
// (`foodOnTray`) and with its own amplitudes, without a straighten-only mode.
class FoodSwing : public engine::Component {
public:
    static constexpr float PassDelaySeconds = 0.002f;
    static constexpr float StandingThreshold = 0.01f;

    engine::AnimationCurve curve;
    engine::Ref<v2::Player> player;
    float plateSwingLerp = 0.0f;
    float plateBackSwingLerp = 0.0f;
    float plateSwingLerpRatio = 1.0f;
    float plateSwingBackLerpRatio = 1.0f;

    static float Amplitude(int count);

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Routine DelayedPass();
    void SwayPass();
    stack_sway::SwayProfile swayProfile_;
};
