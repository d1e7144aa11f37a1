#include "presentation/ui/LookAtCamera.h"

#include "platform/Transform.h"
#include "platform/render/Camera.h"

void LookAtCamera::Update() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    const engine::Vector3 away = transform->Position() - camera->transform->Position();
    if (away.SqrMagnitude() > 0.0f) transform->SetRotation(engine::Quaternion::LookRotation(away));
}
