#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/physics/Ray.h"

namespace engine {

// A view into the world. The camera looks along its transform's forward (+z)
// with y up; projections use the screen size of Screen.
//
// Several cameras may exist (the follow camera, tutorial shots, the map
// camera). The one on screen is the enabled camera on an active object with
// the highest `priority`; among equal priorities the one enabled last wins, so
// switching a camera on takes over the view and switching it off hands the
// view back. Camera::main() answers that camera, so ask for it when it is
// needed rather than keeping it from Start.
//
// Screen points are pixels from the bottom-left corner, with z the depth in
// world units along the camera's forward (negative behind the camera).
// Viewport points are the same in 0..1.
class Camera : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    // Vertical field of view in degrees, for perspective cameras.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    // Half the view's height in world units, for orthographic cameras.
    float orthographicSize = 5.0f;
    // Bit n set: objects on layer n are drawn.
    int cullingMask = ~0;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    int priority = 10;

    // When set, the camera keeps itself at the target's position plus
    // `followOffset` (world axes) after every frame's late updates. The
    // rotation is left to the scene.
    Ref<Transform> follow;
    Vector3 followOffset{};

    // The camera on screen, or null when none is enabled.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    bool IsLayerVisible(int layer) const {
        return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0;
    }
    float aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // The ray starts on the near plane.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const {
        return ScreenPointToRay(Vector3{screen.x, screen.y, 0});
    }
    Ray ViewportPointToRay(Vector3 viewport) const;

    // Moves a following camera to its target now instead of at the frame's end.
    void SnapToFollowTarget();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
