/*
 * Turns the object along the line from the camera to itself, but only after either has moved.
 */
#include "presentation/ui/LookAtCamera.h"

#include "platform/Transform.h"
#include "platform/render/Camera.h"

void LookAtCamera::Update() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    const uint64_t cameraStamp = camera->transform->WorldStamp();
    if (transform->WorldStamp() == signStamp_ && cameraStamp == cameraStamp_) return;
    const engine::Vector3 away = transform->Position() - camera->transform->Position();
    // At the camera's exact position there is no direction to face, so the rotation stays.
    if (away.SqrMagnitude() > 0.0f) transform->SetRotation(engine::Quaternion::LookRotation(away));
    // Read after the turn, which itself changes the stamp.
    signStamp_ = transform->WorldStamp();
    cameraStamp_ = cameraStamp;
}
