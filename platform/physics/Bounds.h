/*
 * Stores a box as centre and half sizes and works out the corners whenever they are asked for, so
 * a change to either field shows in the next query. The tests compare corners axis by axis, faces
 * included.
 */
#pragma once

#include <algorithm>

#include "platform/Math.h"

namespace engine {

// An axis-aligned box in world space, as a centre and half sizes (extents >= 0).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    // Takes the full size: a size of 2 gives extents of 1.
    Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    static Bounds FromMinMax(Vector3 min, Vector3 max) {
        Bounds b;
        b.center = (min + max) * 0.5f;
        b.extents = (max - min) * 0.5f;
        return b;
    }

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }

    bool Contains(Vector3 p) const {
        Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    // Touching counts as intersecting.
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
        return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z &&
               b0.z <= a1.z;
    }
    // Grows to the smallest box around both: x from -1 to 1 joined with x from 3 to 5 gives centre
    // 2 and extent 3.
    void Encapsulate(const Bounds& o) {
        Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
        *this = FromMinMax({std::min(a0.x, b0.x), std::min(a0.y, b0.y), std::min(a0.z, b0.z)},
                           {std::max(a1.x, b1.x), std::max(a1.y, b1.y), std::max(a1.z, b1.z)});
    }
    // The amount is added to the full size, so each face moves out by half of it.
    void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
};

}  // namespace engine
