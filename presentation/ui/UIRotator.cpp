/*
 * Starts one endless tween that turns the element at constant speed.
 */
#include "presentation/ui/UIRotator.h"

#include "platform/Transform.h"
#include "platform/tween/Tween.h"

void UIRotator::Start() {
    engine::Vector3 end = transform->LocalEulerAngles();
    // From 30 degrees the target is 390; Beyond360 keeps that a full turn, where the shortest way
    // would be none.
    end.z += 360.0f;
    engine::Tween::RotateLocal(transform, end, rotateSpeed, engine::RotateMode::Beyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}
