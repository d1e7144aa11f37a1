/*
 * Polls each frame for a fresh press of mouse button 0 or a touch that has just begun, and
 * deactivates its own object on either.
 */
#include "presentation/ui/HideOnGlobalMouseClick.h"

#include "platform/GameObject.h"
#include "platform/input/Input.h"

void HideOnGlobalMouseClick::Update() {
    bool pressed = engine::Input::GetMouseButtonDown(0);
    for (const engine::Touch& touch : engine::Input::touches())
        pressed = pressed || touch.phase == engine::TouchPhase::Began;
    if (pressed) gameObject->SetActive(false);
}
