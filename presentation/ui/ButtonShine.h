#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/tween/TweenHandle.h"

// A button that pulses and has a shine sweep across it now and then.
class ButtonShine : public engine::Component {
public:
    enum class AnimationStyle { LinearPopup = 0, BouncePopup = 1 };

    AnimationStyle style = AnimationStyle::LinearPopup;
    // Seconds of each pulse step.
    float PopupRate = 1.0f;
    // The element that sweeps across; may be absent (no shine).
    engine::Ref<engine::GameObject> shineImage;
    // Local x the shine sweeps to; it comes back in from the negative.
    float shineOffset = 150.0f;
    // Seconds of one sweep.
    float shineSpeed = 1.5f;
    // Seconds of the random pause before each sweep.
    float minDelay = 0.4f;
    float maxDelay = 1.0f;

    void Start() override;
    void OnDestroy() override;

private:
    void Shine();

    engine::TweenHandle pulse;
    engine::TweenHandle shine;
};
