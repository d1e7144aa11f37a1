#include "growth/MapRestaurantClick.h"

#include "core/SaveManager.h"
#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace {

// Whether the topmost collider under the screen point is one of the object's.
bool HitsObject(const engine::GameObject* object, engine::Vector2 screen) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(screen), &hit, camera->farClipPlane,
                                  engine::Physics::DefaultRaycastLayers,
                                  engine::QueryTriggerInteraction::Collide))
        return false;
    return hit.collider && hit.collider->gameObject == object;
}

// The mouse is pointer -1 for the UI; a finger is its id.
constexpr int kMousePointer = -1;

}  // namespace

void MapRestaurantClick::Awake() {
    fingerID = 0;
}

void MapRestaurantClick::PointerDown(engine::Vector2 screen, bool overUI) {
    if (overUI) return;
    pressed = true;
    clickTime = TapSeconds;
    mouseStartPos = {screen.x, screen.y, 0.0f};
}

void MapRestaurantClick::PointerUp(engine::Vector2 screen, bool overUI) {
    if (!pressed) return;
    pressed = false;
    const engine::Vector2 start{mouseStartPos.x, mouseStartPos.y};
    const float distance = engine::Vector2::Distance(start, screen);
    if (clickTime <= 0.0f || distance > TapSlopPixels || !MapTransition::isMapOn || overUI) return;
    if (landType != LandType::BurgerLand && !SaveManager::I()->LoadNewLand(landType)) return;
    onMapShopClicked.Invoke(landType);
}

void MapRestaurantClick::Update() {
    if (clickTime > 0.0f) clickTime -= engine::Time::deltaTime;

    // The primary mouse button and the first finger both count as the pointer.
    const engine::Vector3 mouse = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0) && HitsObject(gameObject, {mouse.x, mouse.y}))
        PointerDown({mouse.x, mouse.y},
                    engine::EventSystem::IsPointerOverGameObject(kMousePointer));
    if (engine::Input::GetMouseButtonUp(0))
        PointerUp({mouse.x, mouse.y}, engine::EventSystem::IsPointerOverGameObject(kMousePointer));
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (touch.fingerId != fingerID) continue;
        if (touch.phase == engine::TouchPhase::Began && HitsObject(gameObject, touch.position))
            PointerDown(touch.position, engine::EventSystem::IsPointerOverGameObject(fingerID));
        if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
            PointerUp(touch.position, engine::EventSystem::IsPointerOverGameObject(fingerID));
    }
}
