#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A capsule along one local axis: `height` is the full length including both
// caps (a height below twice the radius gives a sphere).
class CapsuleCollider final : public Collider {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };

    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    Axis direction = Y;

    const detail::ShapeAndBounds& CurrentShape() const override;

private:
    detail::WorldShape DeriveWorldShape() const;
    mutable detail::ShapeCache<6> shape_;
};

}  // namespace engine
