/*
 * Turns the pointer to maxAngle about its local y axis when a WheelHandle collider enters and back
 * to zero when it leaves, killing the running tween each time; each entry also raises
 * onWheelCollided.
 */
#include "rewards/WheelOfFortuneArrowMovement.h"

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

namespace {

bool IsHandle(const engine::Collider* other) {
    return other && other->gameObject->CompareTag("WheelHandle");
}

}  // namespace

void WheelOfFortuneArrowMovement::OnTriggerEnter(engine::Collider* other) {
    if (!IsHandle(other)) return;
    spinAnim.Kill();
    spinAnim = engine::Tween::RotateLocal(transform, {0.0f, maxAngle, 0.0f}, 0.15f);
    onWheelCollided.Invoke();
}

void WheelOfFortuneArrowMovement::OnTriggerExit(engine::Collider* other) {
    if (!IsHandle(other)) return;
    spinAnim.Kill();
    spinAnim = engine::Tween::RotateLocal(transform, {0.0f, 0.0f, 0.0f}, 0.1f);
}
