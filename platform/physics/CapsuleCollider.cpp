/*
 * Turns a capsule given by radius, height and a local axis into a world segment with a radius,
 * derived again only when the transform's stamp or a field in the cache key changes.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/Transform.h"
#include "platform/physics/Geometry.h"

namespace engine {

const detail::ShapeAndBounds& CapsuleCollider::CurrentShape() const {
    return shape_.Get(*transform,
                      {center.x, center.y, center.z, radius, height, static_cast<float>(direction)},
                      [this] { return DeriveWorldShape(); });
}

detail::WorldShape CapsuleCollider::DeriveWorldShape() const {
    const Vector3 s = transform->LossyScale();
    const float sx = std::fabs(s.x), sy = std::fabs(s.y), sz = std::fabs(s.z);
    Vector3 axis;
    float along, across;
    switch (direction) {
        case X:
            axis = Vector3::right();
            along = sx;
            // The cross-section stays round under uneven scale, so the larger of the two sideways
            // scales sets the radius.
            across = std::max(sy, sz);
            break;
        case Z:
            axis = Vector3::forward();
            along = sz;
            across = std::max(sx, sy);
            break;
        default:
            axis = Vector3::up();
            along = sy;
            across = std::max(sx, sz);
            break;
    }
    const float r = std::fabs(radius) * across;
    // Height includes both caps: height 2 and radius 0.5 at scale 1 leave a half segment of 0.5.
    // At a lengthwise scale of 0.25 it would be -0.25, so it becomes 0, a sphere.
    const float halfSegment = std::max(std::fabs(height) * along * 0.5f - r, 0.0f);
    const Vector3 c = transform->TransformPoint(center);
    const Vector3 worldAxis = (transform->Rotation() * axis).Normalized();
    return detail::WorldShape::Capsule(c - worldAxis * halfSegment, c + worldAxis * halfSegment, r);
}

}  // namespace engine
