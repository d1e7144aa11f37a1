#pragma once

// Shape math shared by the colliders, the physics step and the queries.
// Internal to the physics layer.

#include "platform/Math.h"
#include "platform/physics/Bounds.h"

namespace engine::detail {

// A collider's shape in world space. Spheres and capsules are both a segment
// grown by a radius (a sphere's segment has no length), so every pair reduces
// to segment/segment, segment/box or box/box.
struct WorldShape {
    enum class Kind { Rounded, Box };
    Kind kind = Kind::Rounded;
    // Box: centre, unit axes and half sizes (>= 0).
    Vector3 center;
    Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    Vector3 half;
    // Rounded: segment ends (equal for a sphere) and radius (>= 0).
    Vector3 a, b;
    float radius = 0.0f;

    static WorldShape Sphere(Vector3 c, float r);
    static WorldShape Capsule(Vector3 p0, Vector3 p1, float r);
    static WorldShape Box(Vector3 c, Quaternion rotation, Vector3 halfSize);

    Bounds Aabb() const;
};

struct ShapeContact {
    // Between the surfaces; negative when the shapes overlap. For two boxes
    // that are apart it is the widest separating gap, a lower bound.
    float distance = 0.0f;
    // Unit, pointing from `second` toward `first`: moving `first` along it
    // by -distance separates them.
    Vector3 normal;
    Vector3 point;
};

ShapeContact Contact(const WorldShape& first, const WorldShape& second);
// The same for a caller that drops contacts further apart than `limit`:
// false, with `out` unset, when it may stop early knowing the distance would
// exceed the limit; otherwise `out` holds what Contact gives (whose distance
// may still exceed the limit).
bool ContactWithin(const WorldShape& first, const WorldShape& second, float limit,
                   ShapeContact* out);

// The nearest point of the shape (the point itself when inside).
Vector3 ClosestPoint(const WorldShape& shape, Vector3 p);
bool Contains(const WorldShape& shape, Vector3 p);

// Entry of a ray into the shape within maxDistance. `direction` is unit
// length. A ray that starts inside the shape does not hit it.
bool RayShape(const WorldShape& shape, Vector3 origin, Vector3 direction, float maxDistance,
              float* distance, Vector3* normal);

}  // namespace engine::detail
