/*
 * Eases the follow camera's offset when one of two process-wide events fires: toward a pad, or
 * back to NormalOffset. Start subscribes; OnDestroy unsubscribes, because the event lambdas
 * capture this, and kills the running tween. Both handlers kill the old tween before starting
 * another, so two tweens don't write the same offset.
 */
#include "presentation/camera/CameraOffsetChange.h"

#include "platform/tween/Tween.h"

void CameraOffsetChange::Start() {
    collideHandle = onCollideWithWall.Subscribe(
        this,
        [this](engine::Transform* wall, bool isVertical) { OnCollideWithWall(wall, isVertical); });
    normalHandle = onCameraOffsetToNormal.Subscribe(this, [this] { BackToNormalOffset(); });
}

void CameraOffsetChange::OnDestroy() {
    onCollideWithWall.Unsubscribe(collideHandle);
    onCameraOffsetToNormal.Unsubscribe(normalHandle);
    camMovementTween.Kill();
}

void CameraOffsetChange::OnCollideWithWall(engine::Transform* wall, bool isVertical) {
    camMovementTween.Kill();
    if (isVertical) {
        TweenOffset(VerticalOffset);
        return;
    }
    if (wall == nullptr || !player) return;
    // With the pad at x 3 and the player at x 5, x eases to -2.5; equal positions also count as
    // left.
    const bool atOrLeft = wall->Position().x <= player->Position().x;
    TweenOffsetX(atOrLeft ? -SideOffsetX : SideOffsetX);
}

void CameraOffsetChange::BackToNormalOffset() {
    camMovementTween.Kill();
    TweenOffset(NormalOffset);
}

void CameraOffsetChange::TweenOffset(engine::Vector3 to) {
    engine::Camera* camera = cam.Get();
    if (camera == nullptr) return;
    camMovementTween =
        engine::Tween::Vector([camera] { return camera->followOffset; },
                              [camera](engine::Vector3 offset) { camera->followOffset = offset; },
                              to, TweenSeconds, camera);
}

// Leaves y and z where the killed tween stopped, even partway to VerticalOffset.
void CameraOffsetChange::TweenOffsetX(float to) {
    engine::Camera* camera = cam.Get();
    if (camera == nullptr) return;
    camMovementTween = engine::Tween::Float([camera] { return camera->followOffset.x; },
                                            [camera](float x) { camera->followOffset.x = x; }, to,
                                            TweenSeconds, camera);
}
