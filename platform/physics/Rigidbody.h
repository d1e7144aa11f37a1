#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

// Axes a body may not move along or turn about (bit flags; combine with |).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = (1 << 0) | (1 << 1) | (1 << 2),
    FreezeRotation = (1 << 3) | (1 << 4) | (1 << 5),
    FreezeAll = 63,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// How AddForce's vector is applied at the next physics step.
enum class ForceMode {
    Force,           // newtons: divided by mass, times the step
    Acceleration,    // units/s²: times the step, mass ignored
    Impulse,         // newton-seconds: divided by mass, at once
    VelocityChange,  // units/s: at once, mass ignored
};

// Moves its object (and the colliders on it and its children) in the physics
// step. A dynamic body is moved by `velocity`, forces and gravity and is
// pushed out of the solid colliders it runs into, losing the velocity that
// pointed into them (no bounce, no friction). A kinematic body moves only
// where MovePosition/MoveRotation or its transform put it and pushes dynamic
// bodies without being pushed.
//
// Collisions are resolved along the contact normal with the frozen axes taken
// out, so a top-down character that keeps to the ground plane is
//   body->constraints = FreezePositionY | FreezeRotation;
// and then slides along walls and tables instead of climbing over them.
class Rigidbody final : public Component {
public:
    // Units per second, world space. Written by game code between steps.
    Vector3 velocity;
    // Radians per second about the world axes.
    Vector3 angularVelocity;
    float mass = 1.0f;  // > 0; used when two dynamic bodies push each other
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // Off by default: play happens on the ground plane.
    bool useGravity = false;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Rigidbody() = default;
    // A copy keeps its settings and velocity but no pending forces or moves.
    Rigidbody(const Rigidbody& other);

    Vector3 Position() const;
    Quaternion Rotation() const;
    // Places the body at once, as a teleport.
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    // Moves the body there at the next physics step (dynamic bodies are still
    // pushed out of what they land in).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    // Applied at the next physics step; ignored by kinematic bodies.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    void Integrate(float dt, Vector3 gravity);
    // `v` with the frozen position axes zeroed.
    Vector3 Constrain(Vector3 v) const;

    Vector3 pendingForce_;         // newtons
    Vector3 pendingAcceleration_;  // units/s²
    Vector3 pendingVelocity_;      // units/s, impulses already divided by mass
    Vector3 movePosition_;
    Quaternion moveRotation_;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    uint64_t order_ = 0;  // 0 until first registered; fixes the stepping order
    // The physics step's entries of this body's colliders, refreshed after a push.
    std::vector<std::size_t> stepEntries_;
    uint64_t stepEntriesOf_ = 0;  // the step they belong to
};

}  // namespace engine
