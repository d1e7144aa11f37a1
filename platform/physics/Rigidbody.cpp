/*
 * Carries a body through a physics step. Between steps, game code leaves forces, velocity changes
 * and target poses in pending fields; Integrate takes them all, turns them into velocity, writes
 * the new pose to the transform and leaves the fields empty for the next step. OnEnable and
 * OnDisable enter and remove the body in PhysicsSystem, a friend that can reach the private
 * stepping functions.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

// order_ and the step entries keep their defaults too, so a copy does not pass for a body that is
// already registered.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      velocity(other.velocity),
      angularVelocity(other.angularVelocity),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      constraints(other.constraints) {}

Vector3 Rigidbody::Position() const {
    return transform->Position();
}
Quaternion Rigidbody::Rotation() const {
    return transform->Rotation();
}
void Rigidbody::SetPosition(Vector3 position) {
    transform->SetPosition(position);
    // A target left by an earlier MovePosition would otherwise undo the teleport at the next step.
    hasMovePosition_ = false;
}
void Rigidbody::SetRotation(Quaternion rotation) {
    transform->SetRotation(rotation);
    hasMoveRotation_ = false;
}

void Rigidbody::MovePosition(Vector3 position) {
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    moveRotation_ = rotation.Normalized();
    hasMoveRotation_ = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    // A mass of zero or less counts as 1, which keeps the division defined.
    const float m = mass > 0.0f ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            // Divided by the mass of this moment, whereas Force waits and is divided by the mass
            // at the step.
            pendingVelocity_ += force / m;
            break;
        case ForceMode::VelocityChange:
            pendingVelocity_ += force;
            break;
    }
}

void Rigidbody::OnEnable() {
    Engine::Current().GetSystem<PhysicsSystem>().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (auto* system = Engine::Current().FindSystem<PhysicsSystem>()) system->RemoveBody(this);
}

Vector3 Rigidbody::Constrain(Vector3 v) const {
    if (HasConstraint(constraints, RigidbodyConstraints::FreezePositionX)) v.x = 0.0f;
    if (HasConstraint(constraints, RigidbodyConstraints::FreezePositionY)) v.y = 0.0f;
    if (HasConstraint(constraints, RigidbodyConstraints::FreezePositionZ)) v.z = 0.0f;
    return v;
}

void Rigidbody::Integrate(float dt, Vector3 gravity) {
    const Vector3 force = pendingForce_, accel = pendingAcceleration_, change = pendingVelocity_;
    // Emptied before the kinematic check, so forces queued while the body was dynamic cannot
    // resurface later.
    pendingForce_ = pendingAcceleration_ = pendingVelocity_ = Vector3{};
    if (hasMoveRotation_) transform->SetRotation(moveRotation_);
    if (isKinematic) {
        if (hasMovePosition_) transform->SetPosition(movePosition_);
        hasMovePosition_ = hasMoveRotation_ = false;
        return;
    }
    const float m = mass > 0.0f ? mass : 1.0f;
    // With mass 2 and dt 0.02, a force of 10 adds 0.1 units/s, an acceleration of 10 adds 0.2, and
    // a velocity change is added whole.
    velocity += force * (dt / m) + accel * dt + change;
    if (useGravity) velocity += gravity * dt;
    // The factor stays between 0 and 1 however large the drag, so drag slows a body but cannot
    // reverse it: drag 5 at dt 0.02 gives 1/1.1, about 0.91.
    if (drag > 0.0f) velocity *= 1.0f / (1.0f + drag * dt);
    velocity = Constrain(velocity);

    // A target replaces this step's travel by velocity; the velocity itself is kept.
    if (hasMovePosition_)
        transform->SetPosition(movePosition_);
    else if (velocity.SqrMagnitude() > 0.0f)
        transform->SetPosition(transform->Position() + velocity * dt);

    if (angularDrag > 0.0f) angularVelocity *= 1.0f / (1.0f + angularDrag * dt);
    if (HasConstraint(constraints, RigidbodyConstraints::FreezeRotationX)) angularVelocity.x = 0.0f;
    if (HasConstraint(constraints, RigidbodyConstraints::FreezeRotationY)) angularVelocity.y = 0.0f;
    if (HasConstraint(constraints, RigidbodyConstraints::FreezeRotationZ)) angularVelocity.z = 0.0f;
    const float speed = angularVelocity.Magnitude();
    // The threshold also protects the division by speed that makes the axis a unit vector.
    if (!hasMoveRotation_ && speed > 1e-6f) {
        Quaternion turn =
            Quaternion::AngleAxis(speed * dt * Mathf::Rad2Deg, angularVelocity / speed);
        // Multiplied from the left, the turn is about the world axes.
        transform->SetRotation(turn * transform->Rotation());
    }
    hasMovePosition_ = hasMoveRotation_ = false;
}

}  // namespace engine
