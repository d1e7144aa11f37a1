#pragma once

#include <functional>

#include "platform/Math.h"

namespace engine {
class GameObject;
}

// Taps on world-map objects. Each frame, a press of the primary pointer (the
// mouse's first button, or the finger `fingerID`) whose ray from the camera
// on screen first meets one of `object`'s colliders (triggers included) goes
// to `down`; every release of that pointer, wherever it is, goes to `up`.
// Both get the screen point and whether the pointer is over the UI; the
// components keep their own tap windows and tests. The map's restaurants,
// kiosk sale areas and kiosk rings read their taps through this, as any
// further tappable map object should.
using MapPointerHandler = std::function<void(engine::Vector2 screen, bool overUI)>;
void PollMapPointer(const engine::GameObject* object, int fingerID, const MapPointerHandler& down,
                    const MapPointerHandler& up);

// Whether the first collider on the ray through the screen point, from the
// camera on screen, is one of the object's.
bool MapPointerHits(const engine::GameObject* object, engine::Vector2 screen);
