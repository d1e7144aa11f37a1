/*
 * Pans, glides and zooms the map camera from touch or mouse input, once per frame in LateUpdate. A
 * press records the rig's position, each held frame places the rig relative to that record and
 * measures its speed, and a release that is fast enough turns the whole drag into a glide. Pinch
 * and wheel are handled first and work on mapCamera, while drag and glide move this component's
 * own transform.
 */
#include "presentation/camera/MapCameraMovement.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "presentation/tutorial/Tutorial.h"

namespace {

// One finger, or the mouse when no finger is down.
struct Pointer {
    bool down = false;
    bool held = false;
    bool up = false;
    engine::Vector3 position{};
};

Pointer ReadPointer() {
    Pointer p;
    if (engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        p.position = {touch.position.x, touch.position.y, 0.0f};
        p.down = touch.phase == engine::TouchPhase::Began;
        // A cancelled touch counts as a release, so a drag the system interrupts still ends.
        p.up = touch.phase == engine::TouchPhase::Ended ||
               touch.phase == engine::TouchPhase::Canceled;
        p.held = !p.up;
        return p;
    }
    p.position = engine::Input::mousePosition();
    p.down = engine::Input::GetMouseButtonDown(0);
    p.held = engine::Input::GetMouseButton(0);
    p.up = engine::Input::GetMouseButtonUp(0);
    return p;
}

}  // namespace

void MapCameraMovement::LateUpdate() {
    if (Tutorial::shouldMapScrollPaused) return;
    Pinch();
    Wheel();
    // Without this return, finger 0 of a pinch would also drag the map while the lens changes.
    if (engine::Input::touchCount() > 1) return;

    const Pointer pointer = ReadPointer();
    if (pointer.down) {
        // A new press stops a glide at once, and the drag is measured from where the rig stands
        // now.
        isSliding = false;
        mouseHitPos = pointer.position;
        CameraPosition = transform->Position();
    }
    if (pointer.held) {
        Drag();
        const float dt = engine::Time::deltaTime;
        // A frame of no length (the game stood still) says nothing about speed.
        if (dt > 0.0f)
            velocity = engine::Vector3::Distance(transform->Position(), previousPosition) / dt;
        previousPosition = transform->Position();
    }
    // The speed comes from the last held frame, as the release frame itself is not held. Holding
    // still before letting go brings it to 0, so the map stays put.
    if (pointer.up && isMovingCamera && velocity >= GlideThreshold) {
        isMovingCamera = false;
        StartGlide();
    }
    if (isSliding) Glide();
}

void MapCameraMovement::Pinch() {
    if (engine::Input::touchCount() != 2 || !mapCamera) return;
    const engine::Touch a = engine::Input::GetTouch(0);
    const engine::Touch b = engine::Input::GetTouch(1);
    const float before = engine::Vector2::Distance(a.position - a.deltaPosition,
                                                   b.position - b.deltaPosition);
    const float now = engine::Vector2::Distance(a.position, b.position);
    // Fingers moving from 100 to 120 pixels apart give 0.1 * (100 - 120) = -2, so a view of 20
    // degrees narrows to 18 and the map looks closer.
    mapCamera->fieldOfView = std::clamp(mapCamera->fieldOfView + PinchFactor * (before - now),
                                        MinFieldOfView, MaxFieldOfView);
}

void MapCameraMovement::Wheel() {
    const float scroll = engine::Input::mouseScrollDelta().y;
    engine::Camera* view = engine::Camera::main();
    if (scroll == 0.0f || !view || !mapCamera) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(view->ScreenPointToRay(engine::Input::mousePosition()), &hit))
        return;
    engine::Transform* cam = mapCamera->transform;
    const engine::Vector3 away = cam->Position() - hit.point;
    const float length = away.Magnitude();
    // A camera almost on the hit point has no usable direction; the zero vector leaves it in place
    // instead of dividing by a tiny length.
    const engine::Vector3 unit = length > 1e-5f ? away / length : engine::Vector3{};
    const engine::Vector3 next = cam->Position() + unit * (scroll < 0.0f ? WheelStep : -WheelStep);
    // A step that would leave the height range is dropped whole, not shortened: looking straight
    // down from height 40, a step in would reach 25, below 32, so nothing moves.
    if (next.y >= MinHeight && next.y <= MaxHeight) cam->SetPosition(next);
}

void MapCameraMovement::Drag() {
    isSliding = false;
    isMovingCamera = true;
    engine::Camera* view = engine::Camera::main();
    if (!view) return;
    const engine::Vector3 pointer = ReadPointer().position;
    mouseCurrentPos = {pointer.x, pointer.y, CameraPosition.y};
    mouseHitPos.z = CameraPosition.y;
    // Both points are projected through the camera as it is now, so the rig's own movement since
    // the press cancels out of their difference.
    const engine::Vector3 now = view->ScreenToWorldPoint(mouseCurrentPos);
    const engine::Vector3 press = view->ScreenToWorldPoint(mouseHitPos);
    // The offset is taken from the position at the press, so it does not add up over frames. With
    // the rig pressed at x 50 and the ground point going from 10 to 14, x becomes 46, within the
    // bounds.
    desiredPos = {std::clamp(CameraPosition.x - (now.x - press.x), mapMinX, mapMaxX),
                  transform->Position().y,
                  std::clamp(CameraPosition.z - (now.z - press.z), mapMinZ, mapMaxZ)};
    transform->SetPosition(desiredPos);
}

void MapCameraMovement::StartGlide() {
    isSliding = true;
    const engine::Vector3 moved = desiredPos - CameraPosition;
    slidingPosition = {moved.x, transform->Position().y, moved.z};
    // The drag's length sets how long the glide lasts, and its x and z set direction and speed.
    slideTime = moved.Magnitude();
}

void MapCameraMovement::Glide() {
    const engine::Vector3 at = transform->Position();
    if (at.x >= mapMaxX || at.x <= mapMinX || at.z >= mapMaxZ || at.z <= mapMinZ) return;
    // A long drag keeps its full strength until what is left falls below the cap.
    slideTime -= 2.0f * engine::Time::fixedDeltaTime;
    const float strength = std::min(slideTime, MaxSlideTime);
    if (strength <= 0.0f) {
        isSliding = false;
        return;
    }
    // A drag of 10 units along x has strength 5 at first; with slide speed 1 and a 0.02 second
    // frame the step is 0.1, which moves the rig 1 unit.
    const float step = mapSlideSpeed * engine::Time::deltaTime * strength;
    transform->SetPosition(at + engine::Vector3{slidingPosition.x * step, 0.0f,
                                                slidingPosition.z * step});
}
