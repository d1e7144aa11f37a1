#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/tween/TweenHandle.h"

// Plays a UI element out when it is hidden: a copy of it is left in its
// place, grows a little, shrinks to nothing and is destroyed.
class ExitAnimation : public engine::Component {
public:
    engine::TweenHandle startSequence;
    // The copy's scale when it starts shrinking.
    engine::Vector3 startScale{1, 1, 1};
    float burstTime = 0.1f;
    float normalTime = 0.2f;
    float power = 0.5f;
    // Set on the copy: it plays out and leaves no copy of its own.
    bool isClone = false;

    void OnEnable() override;
    void OnDisable() override;
};
