/*
 * Turns the object by its speed times the frame time.
 */
#include "growth/scenery/DancingArea.h"

#include "platform/GameObject.h"
#include "platform/Time.h"

void DancingArea::Update() {
    transform->Rotate({0.0f, 0.0f, rotateSpeed * engine::Time::deltaTime});
}
