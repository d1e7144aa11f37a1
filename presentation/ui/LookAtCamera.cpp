#include "presentation/ui/LookAtCamera.h"

#include "platform/SameBits.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"

void LookAtCamera::Update() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    const uint64_t cameraStamp = camera->transform->WorldStamp();
    if (signStamp_ != 0 && cameraStamp == cameraStamp_ && transform->WorldStamp() == signStamp_)
        return;
    cameraStamp_ = cameraStamp;
    const engine::Vector3 signAt = transform->Position();
    const engine::Vector3 cameraAt = camera->transform->Position();
    if (!facingKnown_ || !engine::SameBits(signAt, signAt_) ||
        !engine::SameBits(cameraAt, cameraAt_)) {
        const engine::Vector3 away = signAt - cameraAt;
        turns_ = away.SqrMagnitude() > 0.0f;
        if (turns_) facing_ = engine::Quaternion::LookRotation(away);
        signAt_ = signAt;
        cameraAt_ = cameraAt;
        facingKnown_ = true;
    }
    // The transform skips a turn that would write the bits it holds, and a
    // parent's or other code's turn is undone here.
    const engine::Quaternion before = transform->LocalRotation();
    if (turns_) transform->SetRotation(facing_);
    signStamp_ = engine::SameBits(transform->LocalRotation(), before) ? transform->WorldStamp() : 0;
}
