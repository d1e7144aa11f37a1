#pragma once

#include "platform/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders: as Physics::QueriesHitTriggers
// says (UseGlobal), never (Ignore) or always (Collide).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Where a ray met a collider. The pointers stay valid for the frame (objects
// are freed at its end); keep a Ref to hold one longer.
struct RaycastHit {
    Vector3 point;
    // Outward surface normal at `point`.
    Vector3 normal;
    // From the ray's origin to `point`, in world units.
    float distance = 0.0f;
    Collider* collider = nullptr;
    // The body the collider belongs to; null for a static collider.
    Rigidbody* rigidbody = nullptr;
    // The collider's own transform.
    Transform* transform = nullptr;
};

}  // namespace engine
