#pragma once

namespace engine {

// Easing functions: map the linear progress of a tween (0..1) to the progress
// of its value. Every one returns exactly 0 at 0 and 1 at 1; Back and Elastic
// leave 0..1 on the way (overshoot), Bounce stays inside it.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased progress for a linear progress `t`; `t` outside 0..1 is clamped.
float EaseValue(Ease ease, float t);

}  // namespace engine
