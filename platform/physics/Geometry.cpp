/*
 * Answers contact, nearest-point, containment and ray queries for two kinds of world shape: a
 * segment with a radius, and an oriented box. A sphere is the first kind with both segment ends at
 * its centre, so it shares the capsule's code. ContactWithin chooses a routine by the pair of
 * kinds and yields a normal pointing from the second shape to the first, with a signed distance
 * that is negative on overlap. Box work is done in the box's own frame and relies on the unit axes
 * and non-negative half sizes that WorldShape::Box sets up.
 */
#include "platform/physics/Geometry.h"

#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

// Compared with plain lengths in some tests and with squared lengths in others, where it
// corresponds to about 0.0003 units.
constexpr float kTiny = 1e-7f;

float Component(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// The dot products undo the box's rotation only because its axes are perpendicular and of unit
// length; scaled axes would distort the result. FromLocal is the inverse.
Vector3 ToLocal(const WorldShape& box, Vector3 p) {
    Vector3 d = p - box.center;
    return {Vector3::Dot(d, box.axes[0]), Vector3::Dot(d, box.axes[1]),
            Vector3::Dot(d, box.axes[2])};
}

Vector3 FromLocal(const WorldShape& box, Vector3 l) {
    return box.center + box.axes[0] * l.x + box.axes[1] * l.y + box.axes[2] * l.z;
}

// Signed distance to a box: positive outside, negative inside.
float BoxSignedDistance(const WorldShape& box, Vector3 p) {
    Vector3 l = ToLocal(box, p);
    Vector3 q{std::fabs(l.x) - box.half.x, std::fabs(l.y) - box.half.y,
              std::fabs(l.z) - box.half.z};
    // At most one of the two parts is non-zero. With half sizes of 1, the local point (4, 5, 0)
    // gives q = (3, 4, -1) and a distance of 5; the point (0.9, 0, 0) gives q = (-0.1, -1, -1) and
    // a distance of -0.1, the way to the nearest face.
    Vector3 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
    float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
    return outside.Magnitude() + inside;
}

// Outward normal of a box at a point: toward the point when outside, through
// the nearest face when inside.
Vector3 BoxNormalAt(const WorldShape& box, Vector3 p, Vector3* surface) {
    Vector3 l = ToLocal(box, p);
    Vector3 clamped{Mathf::Clamp(l.x, -box.half.x, box.half.x),
                    Mathf::Clamp(l.y, -box.half.y, box.half.y),
                    Mathf::Clamp(l.z, -box.half.z, box.half.z)};
    Vector3 d = l - clamped;
    // Clamping moved the point, so it lies outside and the offset gives the direction. A point
    // inside or on the surface leaves a zero offset, which has no direction, and goes on to the
    // face search.
    if (d.SqrMagnitude() > kTiny * kTiny) {
        *surface = FromLocal(box, clamped);
        Vector3 n = box.axes[0] * d.x + box.axes[1] * d.y + box.axes[2] * d.z;
        return n.Normalized();
    }
    // Picks the face with the least depth. Half sizes (1, 2, 3) and the local point (0.5, 1.8, 0)
    // leave gaps of 0.5, 0.2 and 3, so the +y face wins. On a tie the earlier axis stays.
    int best = 0;
    float bestGap = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        float gap = Component(box.half, i) - std::fabs(Component(l, i));
        if (gap < bestGap) {
            bestGap = gap;
            best = i;
        }
    }
    float sign = Component(l, best) >= 0.0f ? 1.0f : -1.0f;
    Vector3 face = l;
    if (best == 0) face.x = sign * box.half.x;
    if (best == 1) face.y = sign * box.half.y;
    if (best == 2) face.z = sign * box.half.z;
    *surface = FromLocal(box, face);
    return box.axes[best] * sign;
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // A sphere's segment has no length and ends here, which also avoids dividing by zero.
    if (len2 <= kTiny) return a;
    float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

// Closest points of two segments p1q1 and p2q2.
void ClosestSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3* c1,
                           Vector3* c2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Vector3::Dot(d2, r);
    float s = 0.0f, t = 0.0f;
    // Segments without length are handled first, because the general case divides by both squared
    // lengths.
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.0f;
    } else if (a <= kTiny) {
        t = Mathf::Clamp01(f / e);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= kTiny) {
            s = Mathf::Clamp01(-c / a);
        } else {
            float b = Vector3::Dot(d1, d2);
            float denom = a * e - b * b;
            // Nearest point of the two infinite lines, kept within the first segment. For parallel
            // lines denom vanishes and any s would do, so the start is taken and t follows from
            // it.
            s = denom > kTiny ? Mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // When t has to be clamped, the s found for the old t is no longer nearest and is
            // solved again. Segment (0,0,0)-(2,0,0) against (1,1,0)-(1,3,0) gives s = 0.5 and t =
            // -0.5; t becomes 0, and s = 2/4 = 0.5 again, for the points (1,0,0) and (1,1,0).
            if (t < 0.0f) {
                t = 0.0f;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    *c1 = p1 + d1 * s;
    *c2 = p2 + d2 * t;
}

// Any unit vector, preferring the ground plane, for coincident centres.
Vector3 FallbackNormal(Vector3 hint) {
    // A hint that is straight up or down flattens to nothing and gets the fixed right-hand
    // direction, so the result is still a unit vector.
    Vector3 flat{hint.x, 0.0f, hint.z};
    if (flat.SqrMagnitude() > kTiny) return flat.Normalized();
    return Vector3::right();
}

ShapeContact RoundedRounded(const WorldShape& s1, const WorldShape& s2) {
    Vector3 c1, c2;
    ClosestSegmentSegment(s1.a, s1.b, s2.a, s2.b, &c1, &c2);
    Vector3 d = c1 - c2;
    float len = d.Magnitude();
    ShapeContact out;
    out.normal = len > kTiny ? d / len : FallbackNormal(s1.center - s2.center);
    out.distance = len - s1.radius - s2.radius;
    Vector3 surface1 = c1 - out.normal * s1.radius;
    Vector3 surface2 = c2 + out.normal * s2.radius;
    out.point = (surface1 + surface2) * 0.5f;
    return out;
}

// Signed distance to a convex set is convex along a segment, so a golden
// section search finds the segment point deepest in (or nearest to) the box.
float DeepestOnSegment(const WorldShape& box, Vector3 a, Vector3 b) {
    // Both ends of a sphere coincide, so there is nothing to search.
    if ((b - a).SqrMagnitude() <= kTiny) return 0.0f;
    constexpr float kInvPhi = 0.6180339887f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - (hi - lo) * kInvPhi, x2 = lo + (hi - lo) * kInvPhi;
    float f1 = BoxSignedDistance(box, Vector3::LerpUnclamped(a, b, x1));
    float f2 = BoxSignedDistance(box, Vector3::LerpUnclamped(a, b, x2));
    // Each round keeps about 0.618 of the interval and reuses one of the two samples, costing one
    // new distance. After 32 rounds about 2e-7 of the segment's length is left.
    for (int i = 0; i < 32; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - (hi - lo) * kInvPhi;
            f1 = BoxSignedDistance(box, Vector3::LerpUnclamped(a, b, x1));
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + (hi - lo) * kInvPhi;
            f2 = BoxSignedDistance(box, Vector3::LerpUnclamped(a, b, x2));
        }
    }
    float t = (lo + hi) * 0.5f;
    // The ends are candidates too: the search may stall on a flat stretch.
    float best = BoxSignedDistance(box, Vector3::LerpUnclamped(a, b, t));
    const float atA = BoxSignedDistance(box, a), atB = BoxSignedDistance(box, b);
    if (atA < best) {
        best = atA;
        t = 0.0f;
    }
    if (atB < best) t = 1.0f;
    return t;
}

ShapeContact RoundedBox(const WorldShape& rounded, const WorldShape& box) {
    float t = DeepestOnSegment(box, rounded.a, rounded.b);
    Vector3 c = Vector3::LerpUnclamped(rounded.a, rounded.b, t);
    Vector3 boxSurface;
    ShapeContact out;
    // The normal points from the box to the rounded shape, whichever order the caller had them in;
    // ContactWithin turns it round when the box came first.
    out.normal = BoxNormalAt(box, c, &boxSurface);
    float sd = BoxSignedDistance(box, c);
    // The segment point may be outside the box while the surfaces overlap: 0.3 outside with a
    // radius of 0.5 gives -0.2.
    out.distance = sd - rounded.radius;
    out.point = (boxSurface + (c - out.normal * rounded.radius)) * 0.5f;
    return out;
}

// How far a box reaches along an axis, from the dot products of its own axes
// with it. Inlined, as every axis of a box pair asks it twice, and the call
// costs as much as the sums.
[[gnu::always_inline]] inline float ReachAlong(const WorldShape& box, const float (&dots)[3]) {
    float r = 0.0f;
    for (int i = 0; i < 3; ++i) r += Component(box.half, i) * std::fabs(dots[i]);
    return r;
}

[[gnu::always_inline]] inline float ProjectedRadius(const WorldShape& box, Vector3 axis) {
    const float dots[3] = {Vector3::Dot(box.axes[0], axis), Vector3::Dot(box.axes[1], axis),
                           Vector3::Dot(box.axes[2], axis)};
    return ReachAlong(box, dots);
}

// Separating axes: the faces of both boxes and the cross products of their
// edges. The distance is the widest gap along any of them, so once one gap
// exceeds `limit` the result's distance would too: false then, and `out` is
// left alone. The edge axes are worked out only when the faces left it open.
bool BoxBox(const WorldShape& A, const WorldShape& B, float limit, ShapeContact* out) {
    const Vector3 between = A.center - B.center;
    float bestOverlap = std::numeric_limits<float>::max(), bestBiased = bestOverlap;
    // Negative means no gap found yet. A real gap is above zero, so the sign later tells separated
    // boxes from overlapping ones.
    float widestGap = -1.0f;
    Vector3 overlapAxis = Vector3::right(), gapAxis = Vector3::right();
    // False once the gap along L, across which the boxes reach `reachA` and
    // `reachB`, is beyond the limit.
    auto test = [&](Vector3 L, float reachA, float reachB, bool face) {
        const float d = Vector3::Dot(between, L);
        const float overlap = reachA + reachB - std::fabs(d);
        // Turned to point from B to A, so moving A along it separates the boxes.
        const Vector3 oriented = d >= 0.0f ? L : -L;
        if (overlap < 0.0f) {
            if (-overlap > widestGap) {
                widestGap = -overlap;
                gapAxis = oriented;
            }
            return !(-overlap > limit);
        }
        // Edge axes only win by a margin, so resting boxes keep face normals.
        const float biased = face ? overlap : overlap * 1.01f + 1e-4f;
        // A face overlap of 0.1 beats an edge overlap of 0.099, which counts as 0.09999 + 0.0001 =
        // 0.10009. The unbiased overlap is stored next to it, so the margin affects the choice but
        // not the reported depth.
        if (biased < bestBiased) {
            bestBiased = biased;
            bestOverlap = overlap;
            overlapAxis = oriented;
        }
        return true;
    };
    // Across a face axis each box reaches by the dot products of its own axes
    // with it; those come from the boxes' axes taken two at a time, each pair
    // worked out once (a dot product gives the same bits either way round).
    float aa[3][3]{}, bb[3][3]{}, ab[3][3]{};  // ab[i][j]: A's axis i with B's axis j
    for (int k = 0; k < 3; ++k) {
        float own[3], other[3];
        for (int i = 0; i < 3; ++i) {
            // Only entries with i >= k are computed; the others were mirrored into place in an
            // earlier round of k.
            if (i >= k) aa[i][k] = aa[k][i] = Vector3::Dot(A.axes[i], A.axes[k]);
            own[i] = aa[i][k];
            other[i] = ab[k][i] = Vector3::Dot(A.axes[k], B.axes[i]);
        }
        if (!test(A.axes[k], ReachAlong(A, own), ReachAlong(B, other), true)) return false;
    }
    // Needs the first loop to have run to its end, as column k of ab takes one entry from each of
    // A's axes.
    for (int k = 0; k < 3; ++k) {
        float other[3], own[3];
        for (int i = 0; i < 3; ++i) {
            other[i] = ab[i][k];
            if (i >= k) bb[i][k] = bb[k][i] = Vector3::Dot(B.axes[i], B.axes[k]);
            own[i] = bb[i][k];
        }
        if (!test(B.axes[k], ReachAlong(A, other), ReachAlong(B, own), true)) return false;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const Vector3 c = Vector3::Cross(A.axes[i], B.axes[j]);
            // Parallel edges give a cross product near zero that cannot be normalised reliably.
            // The limit on the squared length skips edges within about 0.001 radians of parallel.
            if (!(c.SqrMagnitude() > 1e-6f)) continue;  // parallel edges, or no number
            const Vector3 L = c.Normalized();
            if (!test(L, ProjectedRadius(A, L), ProjectedRadius(B, L), false)) return false;
        }
    // Any gap proves the boxes apart, so it takes precedence over overlaps on other axes. Aligned
    // boxes with gaps of 3 in x and 4 in y report 4, not the corner distance of 5.
    if (widestGap >= 0.0f) {
        out->distance = widestGap;
        out->normal = gapAxis;
    } else {
        out->distance = -bestOverlap;
        out->normal = overlapAxis;
    }
    // Halfway between the points of each box nearest to the other's centre, a single point that
    // stands for the whole contact area.
    out->point = (ClosestPoint(A, B.center) + ClosestPoint(B, A.center)) * 0.5f;
    return true;
}

}  // namespace

WorldShape WorldShape::Sphere(Vector3 c, float r) {
    WorldShape s;
    s.kind = Kind::Rounded;
    s.center = s.a = s.b = c;
    s.radius = std::fabs(r);
    return s;
}

WorldShape WorldShape::Capsule(Vector3 p0, Vector3 p1, float r) {
    WorldShape s;
    s.kind = Kind::Rounded;
    s.a = p0;
    s.b = p1;
    s.center = (p0 + p1) * 0.5f;
    s.radius = std::fabs(r);
    return s;
}

WorldShape WorldShape::Box(Vector3 c, Quaternion rotation, Vector3 halfSize) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = c;
    s.axes[0] = (rotation * Vector3::right()).Normalized();
    s.axes[1] = (rotation * Vector3::up()).Normalized();
    s.axes[2] = (rotation * Vector3::forward()).Normalized();
    // Mirroring scales can make half sizes negative. The clamps and slab tests need a lower bound
    // that is not above the upper one, so the sign is dropped.
    s.half = {std::fabs(halfSize.x), std::fabs(halfSize.y), std::fabs(halfSize.z)};
    return s;
}

Bounds WorldShape::Aabb() const {
    if (kind == Kind::Rounded) {
        Vector3 r{radius, radius, radius};
        Vector3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
        Vector3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
        return Bounds::FromMinMax(lo - r, hi + r);
    }
    // Each box axis adds its absolute share to every world axis. A box with half sizes of 1 turned
    // 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
    Vector3 e;
    for (int i = 0; i < 3; ++i) {
        Vector3 axis = axes[i] * Component(half, i);
        e += Vector3{std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)};
    }
    Bounds out;
    out.center = center;
    out.extents = e;
    return out;
}

ShapeContact Contact(const WorldShape& first, const WorldShape& second) {
    ShapeContact c;
    // No gap exceeds an infinite limit, so the call cannot return false and its result needs no
    // check.
    ContactWithin(first, second, std::numeric_limits<float>::infinity(), &c);
    return c;
}

// Only box pairs make use of the limit. The other pairs fill in the contact and return true
// however far apart they are, so a true result does not mean the distance is within the limit.
bool ContactWithin(const WorldShape& first, const WorldShape& second, float limit,
                   ShapeContact* out) {
    using K = WorldShape::Kind;
    if (first.kind == K::Box && second.kind == K::Box) return BoxBox(first, second, limit, out);
    if (first.kind == K::Rounded && second.kind == K::Rounded) {
        *out = RoundedRounded(first, second);
    } else if (first.kind == K::Rounded) {
        *out = RoundedBox(first, second);
    } else {
        *out = RoundedBox(second, first);
        out->normal = -out->normal;
    }
    return true;
}

Vector3 ClosestPoint(const WorldShape& shape, Vector3 p) {
    if (shape.kind == WorldShape::Kind::Box) {
        Vector3 l = ToLocal(shape, p);
        return FromLocal(shape, {Mathf::Clamp(l.x, -shape.half.x, shape.half.x),
                                 Mathf::Clamp(l.y, -shape.half.y, shape.half.y),
                                 Mathf::Clamp(l.z, -shape.half.z, shape.half.z)});
    }
    Vector3 c = ClosestOnSegment(shape.a, shape.b, p);
    Vector3 d = p - c;
    float len = d.Magnitude();
    // A point inside is its own nearest point. Returning here also keeps a zero length out of the
    // division below.
    if (len <= shape.radius) return p;
    return c + d * (shape.radius / len);
}

bool Contains(const WorldShape& shape, Vector3 p) {
    if (shape.kind == WorldShape::Kind::Box) return BoxSignedDistance(shape, p) <= 0.0f;
    return (p - ClosestOnSegment(shape.a, shape.b, p)).SqrMagnitude() <=
           shape.radius * shape.radius;
}

namespace {

// Solves for the entry point and expects d to be of unit length. From 5 units in front of a sphere
// of radius 1, b = -5 and cc = 24, so disc = 1 and the hit is at 4. A negative entry means the
// sphere lies behind or the origin is inside it, and counts as a miss.
bool RaySphere(Vector3 c, float r, Vector3 o, Vector3 d, float* t) {
    Vector3 w = o - c;
    float b = Vector3::Dot(w, d);
    float cc = w.SqrMagnitude() - r * r;
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    float hit = -b - std::sqrt(disc);
    if (hit < 0.0f) return false;
    *t = hit;
    return true;
}

// Treats a capsule as two end spheres and a cylinder and takes the earliest entry into any of
// them. That is the true first hit only for an origin outside the shape, which RayShape checks
// beforehand.
bool RayRounded(const WorldShape& s, Vector3 o, Vector3 d, float* t) {
    float best = std::numeric_limits<float>::infinity();
    float candidate;
    if (RaySphere(s.a, s.radius, o, d, &candidate)) best = std::min(best, candidate);
    if (RaySphere(s.b, s.radius, o, d, &candidate)) best = std::min(best, candidate);
    Vector3 axis = s.b - s.a;
    float len = axis.Magnitude();
    if (len > kTiny) {
        Vector3 u = axis / len;
        Vector3 w = o - s.a;
        // Removing the parts along the axis reduces the cylinder to a circle in the plane across
        // it.
        Vector3 dp = d - u * Vector3::Dot(d, u);
        Vector3 wp = w - u * Vector3::Dot(w, u);
        float A = dp.SqrMagnitude();
        // A ray parallel to the axis cannot enter through the side, so the end spheres decide
        // alone.
        if (A > kTiny) {
            float B = 2.0f * Vector3::Dot(dp, wp);
            float C = wp.SqrMagnitude() - s.radius * s.radius;
            float disc = B * B - 4.0f * A * C;
            if (disc >= 0.0f) {
                float hit = (-B - std::sqrt(disc)) / (2.0f * A);
                float along = Vector3::Dot(w + d * hit, u);
                // The quadratic describes an endless cylinder; hits beyond either end of the
                // segment are dropped and left to the spheres.
                if (hit >= 0.0f && along >= 0.0f && along <= len) best = std::min(best, hit);
            }
        }
    }
    if (!std::isfinite(best)) return false;
    *t = best;
    return true;
}

// Intersects the stretches of the ray that lie between each pair of opposite faces. With a half
// size of 1, an origin at x = -5 and direction +x, the stretch is 4 to 6, so the ray enters at 4
// through the face whose normal is -x.
bool RayBox(const WorldShape& box, Vector3 o, Vector3 d, float* t, Vector3* normal) {
    Vector3 lo = ToLocal(box, o);
    Vector3 ld{Vector3::Dot(d, box.axes[0]), Vector3::Dot(d, box.axes[1]),
               Vector3::Dot(d, box.axes[2])};
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    for (int i = 0; i < 3; ++i) {
        float oi = Component(lo, i), di = Component(ld, i), hi = Component(box.half, i);
        // Running parallel to these faces, the ray is either between them all the way and
        // unrestricted by this axis, or never between them.
        if (std::fabs(di) < 1e-12f) {
            if (std::fabs(oi) > hi) return false;
            continue;
        }
        float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = i;
        }
        tFar = std::min(tFar, t2);
        // The ray leaves one pair of faces before it enters another, so it passes the box by.
        if (tNear > tFar) return false;
    }
    if (nearAxis < 0 || tNear < 0.0f) return false;
    *t = tNear;
    *normal = box.axes[nearAxis] * (Component(ld, nearAxis) > 0.0f ? -1.0f : 1.0f);
    return true;
}

}  // namespace

bool RayShape(const WorldShape& shape, Vector3 origin, Vector3 direction, float maxDistance,
              float* distance, Vector3* normal) {
    // Distances are measured in lengths of the direction, which should therefore be a unit vector;
    // a zero direction is refused. The negated comparison also rejects a maximum distance that is
    // not a number.
    if (direction.SqrMagnitude() < 0.5f || !(maxDistance >= 0.0f)) return false;
    if (Contains(shape, origin)) return false;
    float t = 0.0f;
    if (shape.kind == WorldShape::Kind::Box) {
        if (!RayBox(shape, origin, direction, &t, normal)) return false;
    } else {
        if (!RayRounded(shape, origin, direction, &t)) return false;
        Vector3 p = origin + direction * t;
        *normal = (p - ClosestOnSegment(shape.a, shape.b, p)).Normalized();
    }
    // The normal may already have been written when this returns false, whereas the distance is
    // set only on a hit.
    if (t > maxDistance) return false;
    *distance = t;
    return true;
}

}  // namespace engine::detail
