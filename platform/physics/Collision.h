#pragma once

#include <vector>

#include "platform/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    // A point between the two surfaces.
    Vector3 point;
    // Unit normal pointing from the other collider toward this one: moving
    // this collider along it separates the two.
    Vector3 normal;
    // Negative while the shapes overlap, up to the contact offset when they
    // only touch.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a component hears about a solid contact: everything describes the
// *other* side, as seen from the object receiving the callback.
struct Collision {
    Collider* collider = nullptr;
    // The other collider's body; null when it is static.
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // This body's velocity minus the other's (units per second).
    Vector3 relativeVelocity;
    // One contact point per pair.
    std::vector<ContactPoint> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const {
        return contacts.at(static_cast<std::size_t>(index));
    }
};

}  // namespace engine
