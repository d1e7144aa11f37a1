/*
 * Shrinks a money object to half its present scale while it flies to a start point, lets it rest,
 * then sends it on to its destination and destroys it.
 */
#include "rewards/OfflineMoneyMovement.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"

void OfflineMoneyMovement::MoveMoney(engine::Vector3 startPoint, engine::Vector3 destination) {
    const engine::Vector3 spin{engine::Random::Range(0.0f, 360.0f),
                               engine::Random::Range(0.0f, 360.0f),
                               engine::Random::Range(0.0f, 360.0f)};
    const float toDestination = engine::Random::Range(0.6f, 0.8f);
    engine::GameObject* self = gameObject;
    // A repeated call drops the flight in progress, so two sequences don't pull at one transform.
    // A whole flight lasts 0.3 + 0.35 + 0.6 to 0.8 seconds.
    moveSequence.Kill();
    moveSequence = engine::Sequence::Create();
    moveSequence
        .Append(
            engine::Tween::Scale(transform, transform->LocalScale() * ShrinkFactor, ToStartSeconds))
        .Join(engine::Tween::Move(transform, startPoint, ToStartSeconds))
        .Join(engine::Tween::Rotate(transform, spin, ToStartSeconds))
        .AppendInterval(PauseSeconds)
        .Append(engine::Tween::Move(transform, destination, toDestination))
        .OnComplete([self] { engine::Destroy(self); })
        .SetTarget(gameObject);
}
