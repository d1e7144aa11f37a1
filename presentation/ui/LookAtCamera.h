#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

// A sign that faces away from the main camera, so its text reads correctly.
class LookAtCamera : public engine::Component {
public:
    void Update() override;

private:
    // World stamps of the camera and of this sign when a look found the sign
    // already facing right: while both hold, nothing can have moved. Zero for
    // the sign when that look turned it: its stamp is not asked then, which
    // would have the transform derive the sign's whole placement every frame
    // the camera moves, for no reader; the next look goes by positions.
    uint64_t cameraStamp_ = 0;
    uint64_t signStamp_ = 0;
    // The facing depends on the two world positions alone, so it is derived
    // again only when either moves (compared bit for bit).
    bool facingKnown_ = false;
    engine::Vector3 signAt_;
    engine::Vector3 cameraAt_;
    // False when sign and camera stand at the same point: no facing then.
    bool turns_ = false;
    engine::Quaternion facing_;
};
