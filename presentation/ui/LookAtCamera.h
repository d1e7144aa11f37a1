#pragma once

#include <cstdint>

#include "platform/Component.h"

// A sign that faces away from the main camera, so its text reads correctly.
class LookAtCamera : public engine::Component {
public:
    void Update() override;

private:
    // World stamps of this sign and of the camera when the sign last turned:
    // a stamp names one transform in one placement, so while both hold, the
    // turn would give the same rotation again. Zero: never turned.
    uint64_t signStamp_ = 0;
    uint64_t cameraStamp_ = 0;
};
