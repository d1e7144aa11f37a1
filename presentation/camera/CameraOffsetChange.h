#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenHandle.h"

// Eases the follow camera's offset while the player stands on a purchase pad,
// so the pad and what it buys come into view, and back afterwards.
class CameraOffsetChange : public engine::Component {
public:
    static constexpr engine::Vector3 NormalOffset{0.0f, 16.07f, -14.9765f};
    static constexpr engine::Vector3 VerticalOffset{0.0f, 18.0f, -14.0f};
    // The follow offset's x at a side pad, negated when the pad is on the left.
    static constexpr float SideOffsetX = 2.5f;
    static constexpr float TweenSeconds = 1.0f;

    // A pad's node (may be null) and whether to look down from above rather
    // than to the side. Process-wide: tests Clear() them.
    static inline engine::Event<engine::Transform*, bool> onCollideWithWall;
    static inline engine::Event<> onCameraOffsetToNormal;

    engine::Ref<engine::Transform> player;
    // The follow camera.
    engine::Ref<engine::Camera> cam;
    // The running offset tween; a new one kills it.
    engine::TweenHandle camMovementTween;

    // Vertical: the whole offset to VerticalOffset. Side: only x, to the left
    // when the node is at or left of the player; nothing without a node.
    void OnCollideWithWall(engine::Transform* wall, bool isVertical);
    void BackToNormalOffset();

    void Start() override;
    void OnDestroy() override;

private:
    void TweenOffset(engine::Vector3 to);
    void TweenOffsetX(float to);

    engine::EventHandle collideHandle;
    engine::EventHandle normalHandle;
};
