#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

// A sign that faces away from the main camera, so its text reads correctly.
class LookAtCamera : public engine::Component {
public:
    void Update() override;

private:
    // The facing depends on the two world positions alone, so it is derived
    // again only when either moves; the positions are compared bit for bit.
    // Keyed on positions rather than world stamps: a stamp read after the
    // sign's own turn would make the transform derive its whole world
    // placement every frame the camera moves, for no reader.
    bool facingKnown_ = false;
    engine::Vector3 signAt_;
    engine::Vector3 cameraAt_;
    // False when sign and camera stand at the same point: no facing then.
    bool turns_ = false;
    engine::Quaternion facing_;
};
