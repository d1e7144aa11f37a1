/*
 * Scales the turn by frame time, so a full circle takes 18 s at any frame rate.
 */
#include "presentation/ui/RotatingMenuAsset.h"

#include "platform/Time.h"
#include "platform/Transform.h"

void RotatingMenuAsset::Update() {
    transform->Rotate(engine::Vector3{0, 0, -1} * (DegreesPerSecond * engine::Time::deltaTime));
}
