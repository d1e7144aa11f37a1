#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace engine {
class LineRenderer;
}

// A stage light sweeping to the right, across to the left, resting there and
// home again, every second pass the same path backwards; its beam is drawn
// as a line from the lamp along its forward axis.
class SpotLight : public engine::Component {
public:
    // Local Euler angles in degrees.
    engine::Vector3 endValue{};
    engine::Vector3 endRotateValueRight{};
    engine::Vector3 endRotateValueLeft{};
    // Seconds per leg of the sweep.
    float rotSpeed = 1.0f;
    // The node that turns.
    engine::Ref<engine::Transform> spotLight;
    // The beam starts here, along its forward axis.
    engine::Ref<engine::Transform> lightStartPoint;
    float lightDist = 10.0f;
    engine::Ref<engine::LineRenderer> lightRenderer;

    void Start() override;
    void Update() override;
};
