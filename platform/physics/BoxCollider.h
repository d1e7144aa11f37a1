#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A box in the object's local space, scaled, rotated and placed with its transform.
class BoxCollider final : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    const detail::ShapeAndBounds& CurrentShape() const override;

private:
    mutable detail::ShapeCache<6> shape_;
};

}  // namespace engine
