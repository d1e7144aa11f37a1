#include "growth/MapPointer.h"

#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace {

// The mouse is pointer -1 for the UI; a finger is its id.
constexpr int kMousePointer = -1;

}  // namespace

bool MapPointerHits(const engine::GameObject* object, engine::Vector2 screen) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !object) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(screen), &hit, camera->farClipPlane,
                                  engine::Physics::DefaultRaycastLayers,
                                  engine::QueryTriggerInteraction::Collide))
        return false;
    return hit.collider && hit.collider->gameObject == object;
}

void PollMapPointer(const engine::GameObject* object, int fingerID, const MapPointerHandler& down,
                    const MapPointerHandler& up) {
    // Asked by every tappable map object every frame, and most frames see no
    // press, no release and no finger: those read no more than that. The
    // input stands still through the frame, so reading it later is the same.
    const bool pressed = engine::Input::GetMouseButtonDown(0);
    const bool released = engine::Input::GetMouseButtonUp(0);
    if (pressed || released) {
        const engine::Vector3 mouse = engine::Input::mousePosition();
        const engine::Vector2 mouseAt{mouse.x, mouse.y};
        if (pressed && MapPointerHits(object, mouseAt))
            down(mouseAt, engine::EventSystem::IsPointerOverGameObject(kMousePointer));
        if (released) up(mouseAt, engine::EventSystem::IsPointerOverGameObject(kMousePointer));
    }
    if (engine::Input::touchCount() == 0) return;
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (touch.fingerId != fingerID) continue;
        if (touch.phase == engine::TouchPhase::Began && MapPointerHits(object, touch.position))
            down(touch.position, engine::EventSystem::IsPointerOverGameObject(fingerID));
        if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
            up(touch.position, engine::EventSystem::IsPointerOverGameObject(fingerID));
    }
}
