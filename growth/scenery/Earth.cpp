/*
 * Spins the object by frame time: 0.1 s gives 3.5 degrees.
 */
#include "growth/scenery/Earth.h"

#include "platform/GameObject.h"
#include "platform/Time.h"

void Earth::Update() {
    transform->Rotate({0.0f, 0.0f, RotateSpeed * engine::Time::deltaTime});
}
