#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A sphere in the object's local space; its radius grows with the largest
// axis of the object's scale.
class SphereCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    const detail::ShapeAndBounds& CurrentShape() const override;

private:
    mutable detail::ShapeCache<4> shape_;
};

}  // namespace engine
