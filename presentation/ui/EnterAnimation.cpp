/*
 * Builds the entry tweens of UI elements from their resting pose. In single mode each enable
 * replays this element from the pose recorded in Awake, so an interrupted show cannot shift where
 * the next one ends. In multiple mode a coroutine walks the list and takes each element's pose
 * when its turn comes. Both end in Play, which puts the element at its starting pose at once and
 * returns the sequence that brings it to rest.
 */
#include "presentation/ui/EnterAnimation.h"

#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "presentation/ui/UiMotion.h"

namespace Tween = engine::Tween;

void EnterAnimation::Awake() {
    startScale = transform->LocalScale();
    startPosition = transform->LocalPosition();
}

void EnterAnimation::OnEnable() {
    if (isMultiple) {
        StartCoroutine(PlayObjects());
        return;
    }
    // Two live sequences would both write this transform.
    startSequence.Kill();
    startSequence = Play(transform, startScale, startPosition);
}

engine::Routine EnterAnimation::PlayObjects() {
    for (const engine::Ref<engine::GameObject>& object : objects) {
        if (object) {
            engine::Transform* t = object->transform;
            // Posed before it is activated, so it does not flash up at its resting place first.
            // The handle is overwritten each round and ends up naming the last element's sequence.
            startSequence = Play(t, t->LocalScale(), t->LocalPosition());
            object->SetActive(true);
        }
        // A missing entry still costs its delay.
        co_await engine::WaitForSeconds(delayBetweenObjects);
    }
}

engine::TweenHandle EnterAnimation::Play(engine::Transform* element, engine::Vector3 scale,
                                         engine::Vector3 position) {
    engine::Sequence sequence = engine::Sequence::Create();
    sequence.SetTarget(element);
    const float shift = 100.0f * power;
    // Moves along one axis; the other keeps its resting value. `from` is an absolute local
    // coordinate, `burst` an offset from rest: with power 0.5, BottomToTop to a resting y of 20
    // runs from -10000 up to 70, then back to 20.
    auto slide = [&](bool vertical, float from, float burst) {
        engine::Vector3 placed = position;
        (vertical ? placed.y : placed.x) = from;
        element->SetLocalScale(scale);
        element->SetLocalPosition(placed);
        const float start = vertical ? position.y : position.x;
        if (vertical) {
            sequence.Append(Tween::MoveLocalY(element, start + burst, burstTime))
                .Append(Tween::MoveLocalY(element, start, normalTime));
        } else {
            sequence.Append(Tween::MoveLocalX(element, start + burst, burstTime))
                .Append(Tween::MoveLocalX(element, start, normalTime));
        }
    };
    switch (animationStyle) {
        case AnimationStyle::PopUp:
        case AnimationStyle::Rotate:
            element->SetLocalPosition(position);
            element->SetLocalScale({0, 0, 0});
            // Overshoots first: at power 0.5 a scale of 1 grows from 0 to 1.1 and then settles at
            // 1.
            sequence.Append(
                Tween::Scale(element, ui_motion::Grown(scale, 0.2f * power), burstTime));
            if (animationStyle == AnimationStyle::Rotate) {
                sequence
                    .Join(Tween::RotateLocal(element, {0, 0, -shift}, burstTime,
                                             engine::RotateMode::Beyond360))
                    .Join(Tween::RotateLocal(element, {0, 0, 0}, normalTime,
                                             engine::RotateMode::Beyond360));
            }
            sequence.Append(Tween::Scale(element, scale, normalTime));
            break;
        case AnimationStyle::BottomToTop:
            slide(true, -SlideStartY, shift);
            break;
        case AnimationStyle::TopToBottom:
            slide(true, SlideStartY, -shift);
            break;
        case AnimationStyle::LeftToRight:
            slide(false, -SlideStartX, shift);
            break;
        case AnimationStyle::RightToLeft:
            slide(false, SlideStartX, -shift);
            break;
    }
    return sequence;
}
