#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/Transform.h"
#include "platform/physics/Geometry.h"

namespace engine {

const detail::ShapeAndBounds& SphereCollider::CurrentShape() const {
    return shape_.Get(*transform, {center.x, center.y, center.z, radius}, [this] {
        Vector3 s = transform->LossyScale();
        float scale = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
        return detail::WorldShape::Sphere(transform->TransformPoint(center), radius * scale);
    });
}

}  // namespace engine
