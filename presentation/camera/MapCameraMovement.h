#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class Camera;
}  // namespace engine

// Lets the player look around the world map: one finger (or the mouse) drags
// the ground under it, a quick release glides on and slows down, two fingers
// pinch the lens, and the wheel moves the camera toward or away from the
// point under the pointer. Sits on the map camera rig and runs after every
// other update; does nothing while the tutorial holds the map.
class MapCameraMovement : public engine::Component {
public:
    static constexpr float PinchFactor = 0.1f;
    static constexpr float MinFieldOfView = 10.0f;
    static constexpr float MaxFieldOfView = 25.0f;
    static constexpr float WheelStep = 15.0f;
    static constexpr float MinHeight = 32.0f;
    static constexpr float MaxHeight = 166.0f;
    // Releases slower than this (units per second) do not glide.
    static constexpr float GlideThreshold = 0.4f;
    static constexpr float MaxSlideTime = 5.0f;

    // ---- Scene values ----
    // The map's camera: its transform and its lens (degrees). May be the rig itself.
    engine::Ref<engine::Camera> mapCamera;
    float mapSlideSpeed = 1.0f;
    // Bounds of the rig's position, world units.
    float mapMaxX = 0.0f, mapMinX = 0.0f, mapMaxZ = 0.0f, mapMinZ = 0.0f;

    // ---- Run time ----
    // Screen positions, the third component the depth used to reach the ground.
    engine::Vector3 mouseHitPos{};
    engine::Vector3 mouseCurrentPos{};
    // The rig's position at the press.
    engine::Vector3 CameraPosition{};
    engine::Vector3 desiredPos{};
    engine::Vector3 slidingPosition{};
    bool isSliding = false;
    bool isMovingCamera = false;
    // The glide's remaining strength; it moves at most at MaxSlideTime.
    float slideTime = 0.0f;
    engine::Vector3 previousPosition{};
    // Units per second over the last dragged frame.
    float velocity = 0.0f;

    void LateUpdate() override;

private:
    void Pinch();
    void Wheel();
    void Drag();
    void StartGlide();
    void Glide();
};
