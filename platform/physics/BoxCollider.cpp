/*
 * Derives the world box on demand through a cache, whose key must list each collider field the
 * lambda reads, or an edit to a field left out would keep serving the old shape.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/Transform.h"
#include "platform/physics/Geometry.h"

namespace engine {

const detail::ShapeAndBounds& BoxCollider::CurrentShape() const {
    return shape_.Get(*transform, {center.x, center.y, center.z, size.x, size.y, size.z}, [this] {
        Vector3 half = Vector3::Scale(size, transform->LossyScale()) * 0.5f;
        return detail::WorldShape::Box(transform->TransformPoint(center), transform->Rotation(),
                                       half);
    });
}

}  // namespace engine
