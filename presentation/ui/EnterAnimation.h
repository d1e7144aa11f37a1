#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/tween/TweenHandle.h"

// Plays a UI element in each time it is shown: a pop, a slide from a screen
// edge or a spin. In multiple mode it plays the listed elements in one by one.
class EnterAnimation : public engine::Component {
public:
    enum class AnimationStyle {
        PopUp = 0,
        BottomToTop = 1,
        TopToBottom = 2,
        LeftToRight = 3,
        RightToLeft = 4,
        Rotate = 5,
    };
    // Where the slides start, in local units: well off screen.
    static constexpr float SlideStartY = 10000.0f;
    static constexpr float SlideStartX = 5000.0f;

    // The last sequence made.
    engine::TweenHandle startSequence;
    // Recorded when created; every single-mode show starts from them.
    engine::Vector3 startScale{1, 1, 1};
    engine::Vector3 startPosition{};
    AnimationStyle animationStyle = AnimationStyle::PopUp;
    float burstTime = 0.1f;
    float normalTime = 0.2f;
    float power = 0.5f;
    bool isMultiple = false;
    // Multiple mode; missing entries are skipped.
    std::vector<engine::Ref<engine::GameObject>> objects;
    float delayBetweenObjects = 0.1f;

    void Awake() override;
    void OnEnable() override;

private:
    // Places `element` where the style starts and plays it to its start values.
    engine::TweenHandle Play(engine::Transform* element, engine::Vector3 scale,
                             engine::Vector3 position);
    engine::Routine PlayObjects();
};
