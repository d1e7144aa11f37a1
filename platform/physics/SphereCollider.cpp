/*
 * Works out a sphere collider's world shape and bounds on demand and keeps them between calls. An
 * unchanged transform stamp, centre and radius return the kept shape at once; otherwise the shape
 * is rebuilt only if the inputs it really depends on differ.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/SameBits.h"
#include "platform/Transform.h"
#include "platform/physics/Geometry.h"

namespace engine {

const detail::ShapeAndBounds& SphereCollider::CurrentShape() const {
    const Transform& t = *transform;
    Kept& k = kept_;
    const uint64_t stamp = t.WorldStamp();
    if (k.valid && stamp == k.stamp && SameBits(center, k.center) && SameBits(radius, k.radius))
        return k.shape;
    // The first step of TransformPoint(center), which goes on in the parent.
    const Vector3 inParent =
        t.LocalRotation() * Vector3::Scale(t.LocalScale(), center) + t.LocalPosition();
    const Transform* parent = t.Parent();
    const uint64_t parentStamp = parent ? parent->WorldStamp() : 0;
    const Vector3 own = t.LocalScale();
    const std::array<float, 7> from{inParent.x, inParent.y, inParent.z, own.x,
                                    own.y,      own.z,      radius};
    if (!k.valid || parentStamp != k.parentStamp || !SameBits(from, k.from)) {
        const Vector3 s = t.LossyScale();
        // Magnitudes are compared, so a mirrored axis cannot make the radius negative: scale (1,
        // -3, 2) with radius 0.5 gives 1.5.
        const float scale = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
        k.shape.shape = detail::WorldShape::Sphere(
            parent ? parent->TransformPoint(inParent) : inParent, radius * scale);
        k.shape.aabb = k.shape.shape.Aabb();
        k.parentStamp = parentStamp;
        k.from = from;
    }
    // Recorded even when the shape was reused, so the next unchanged call ends at the first check.
    k.valid = true;
    k.stamp = stamp;
    k.center = center;
    k.radius = radius;
    return k.shape;
}

}  // namespace engine
