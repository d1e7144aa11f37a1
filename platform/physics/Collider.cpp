/*
 * Connects a collider to the physics system while it is enabled and answers queries about it
 * alone. The queries work on CurrentShape, which the concrete collider supplies, and leave the
 * mathematics to the geometry functions. The owning body is looked up once and then remembered.
 */
#include "platform/physics/Collider.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collider::AttachedRigidbody() const {
    if (knownBodyValid_) return knownBody_;
    Rigidbody* found = nullptr;
    for (Transform* t = transform; t; t = t->Parent())
        if (Rigidbody* body = t->gameObject->GetComponent<Rigidbody>()) {
            found = body->IsActiveAndEnabled() ? body : nullptr;
            break;
        }
    knownBody_ = found;
    // A null result is remembered too, which is why validity has its own flag: a static collider
    // would otherwise walk its parents on every call.
    knownBodyValid_ = true;
    return found;
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
    return detail::ClosestPoint(CurrentShape().shape, position);
}

bool Collider::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) const {
    float distance = 0.0f;
    Vector3 normal;
    if (!detail::RayShape(CurrentShape().shape, ray.origin, ray.direction, maxDistance, &distance,
                          &normal))
        return false;
    // Callers that only need a yes or no may pass null.
    if (hit) {
        hit->point = ray.GetPoint(distance);
        hit->normal = normal;
        hit->distance = distance;
        hit->collider = const_cast<Collider*>(this);
        hit->rigidbody = AttachedRigidbody();
        hit->transform = transform;
    }
    return true;
}

void Collider::OnEnable() {
    Engine::Current().GetSystem<PhysicsSystem>().AddCollider(this);
}

void Collider::OnDisable() {
    // With no physics system to be found there is nothing to unregister from.
    if (auto* system = Engine::Current().FindSystem<PhysicsSystem>()) system->RemoveCollider(this);
}

}  // namespace engine
