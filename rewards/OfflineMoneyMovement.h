#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/tween/Sequence.h"

// A money-flight animation for a 3D money object: it shrinks, flies to a
// start point spinning to a random rotation, pauses, flies on to its
// destination and destroys itself. Nothing in the game uses it today.
class OfflineMoneyMovement : public engine::Component {
public:
    static constexpr float ShrinkFactor = 0.5f;
    static constexpr float ToStartSeconds = 0.3f;
    static constexpr float PauseSeconds = 0.35f;

    engine::Sequence moveSequence;

    void MoveMoney(engine::Vector3 startPoint, engine::Vector3 destination);
};
