/*
 * Static front for the physics world: each call finds the current engine's PhysicsSystem and
 * forwards to it, and no state is kept here. Rays and query shapes are built on the way, while
 * filtering by layer and trigger happens in the system.
 */
#include "platform/physics/Physics.h"

#include "platform/Engine.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {
namespace {

// Looked up on each call rather than cached, so calls follow whichever engine is current.
PhysicsSystem& World() {
    return Engine::Current().GetSystem<PhysicsSystem>();
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // On a miss the hit is left untouched; of equally near colliders the one enabled first wins.
    return World().Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return World().Raycast(Ray(ray.origin, ray.direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    return World().RaycastAll(Ray(origin, direction), maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return World().RaycastAll(Ray(ray.origin, ray.direction), maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return World().Overlap(detail::WorldShape::Sphere(center, radius), layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    // A box shape needs unit axes, hence the normalising. The extents are half sizes: (1, 1, 1)
    // spans 2 units a side.
    return World().Overlap(detail::WorldShape::Box(center, orientation.Normalized(), halfExtents),
                           layerMask, triggers);
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    // Gathers the full overlap list just to test it, so it costs as much as OverlapSphere.
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    World().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // LayersCollide is false for a layer outside 0-31, so such a pair reads as ignored here.
    return !World().LayersCollide(layer1, layer2);
}

Vector3 Physics::Gravity() {
    return World().gravity;
}
void Physics::SetGravity(Vector3 gravity) {
    // Read when a fixed step integrates the bodies, before its callbacks, so a change made in a
    // callback counts from the next step.
    World().gravity = gravity;
}
bool Physics::QueriesHitTriggers() {
    return World().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    World().queriesHitTriggers = hit;
}

}  // namespace engine
