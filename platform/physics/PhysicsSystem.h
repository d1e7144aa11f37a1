#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/physics/Ray.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Collider;
class Rigidbody;
namespace detail {
struct WorldShape;
}

// The physics world of one engine: the enabled colliders and bodies, the
// layer collision matrix, and the contacts carried from step to step. Game
// code uses the Physics facade; colliders and bodies register themselves.
//
// Each fixed step, after every FixedUpdate:
//   1. dynamic bodies move by velocity, forces and gravity; kinematic bodies
//      take their MovePosition targets;
//   2. dynamic bodies are pushed out of the solid colliders they overlap
//      (a few passes, so a body in a corner settles);
//   3. the pairs now touching are compared with the last step's, and exits,
//      then enters, then stays are delivered, each group in the order the
//      colliders were first enabled; within a pair the earlier collider's
//      object hears first.
// Contacts are found on uniform grids over the ground plane: one of the static
// colliders, kept while none of them appears, goes or moves (each step checks,
// so moved scenery needs no notification), and one of the colliders with a
// body, built again whenever they may have moved.
class PhysicsSystem final : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void FixedStep() override;

    void AddCollider(Collider* collider);
    // Ends the collider's contacts with their exit callbacks.
    void RemoveCollider(Collider* collider);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);

    // Queries over the enabled colliders as they stand now; hits nearest
    // first (ties in enabling order), overlaps in enabling order.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers) const;
    bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers) const;
    std::vector<Collider*> Overlap(const detail::WorldShape& shape, int layerMask,
                                   QueryTriggerInteraction triggers) const;

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool LayersCollide(int layer1, int layer2) const;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    // Solids closer than this (world units) count as touching, so a body
    // resting against a wall keeps its OnCollisionStay.
    float contactOffset = 0.01f;

private:
    // The physics fields of colliders and bodies, for the implementation.
    static uint64_t& OrderOf(Collider* collider);
    static uint64_t& OrderOf(Rigidbody* body);
    static int& BroadphaseSlotOf(Collider* collider);
    static bool HearsContacts(const Component* c, bool trigger);
    static std::vector<std::size_t>& StepEntriesOf(Rigidbody* body, uint64_t step);
    static const std::vector<std::size_t>& StepEntriesOf(const Rigidbody* body);
    static void Integrate(Rigidbody* body, float dt, Vector3 gravity);
    static Vector3 Constrain(const Rigidbody* body, Vector3 v);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
