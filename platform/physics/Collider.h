#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/Ray.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Rigidbody;

namespace detail {
// A world shape with its bounds, derived together. The bounds come first:
// the physics step reads them for every collider, the shape far less often.
struct ShapeAndBounds {
    Bounds aabb;
    WorldShape shape;
};

// A collider's world shape as last derived, with what it was derived from:
// the transform's world stamp and the collider's own fields (`N` floats,
// compared bit for bit). A copy starts empty.
template <std::size_t N>
class ShapeCache {
public:
    using Key = std::array<float, N>;
    ShapeCache() = default;
    ShapeCache(const ShapeCache&) {}
    ShapeCache& operator=(const ShapeCache&) {
        valid_ = false;
        return *this;
    }

    template <class F>
    const ShapeAndBounds& Get(const Transform& transform, const Key& key, F&& derive) {
        const uint64_t stamp = transform.WorldStamp();
        if (!valid_ || stamp != stamp_ || std::memcmp(key.data(), key_.data(), sizeof key_) != 0) {
            shape_.shape = derive();
            shape_.aabb = shape_.shape.Aabb();
            key_ = key;
            stamp_ = stamp;
            valid_ = true;
        }
        return shape_;
    }

private:
    // What every step reads lies together, ahead of the shape.
    uint64_t stamp_ = 0;
    Key key_{};
    bool valid_ = false;
    ShapeAndBounds shape_;
};
}  // namespace detail

// A shape that takes part in the physics step while it is enabled on an
// active object.
//
// A solid collider blocks dynamic bodies and raises OnCollisionEnter/Stay/Exit
// on both objects; a trigger (isTrigger) blocks nothing and raises
// OnTriggerEnter/Stay/Exit. Which pairs are considered:
//   - at least one of the two colliders belongs to a Rigidbody (on its object
//     or a parent; a kinematic body counts). Two static colliders never meet,
//     so scenery that overlaps other scenery raises nothing; give a moving
//     actor (say a walking agent that collects pickups) a kinematic body.
//   - collision callbacks also need one side to be a dynamic (non-kinematic)
//     body; kinematic-versus-static solids pass through each other silently.
//   - colliders of the same body never meet, and layer pairs switched off with
//     Physics::IgnoreLayerCollision never meet.
// Callbacks go to the enabled components of the collider's object and, for a
// collider on a child of a body, of the body's object too, each carrying the
// other collider. Disabling the collider, or deactivating or destroying its
// object, ends its contacts at once with the matching exits (only to sides
// that heard the enter); done inside a contact callback, the exits follow
// when that callback returns.
class Collider : public Component {
public:
    bool isTrigger = false;

    // The body this collider moves with: the first enabled Rigidbody on its
    // object or a parent; null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // World-space bounds of the shape as it stands now.
    Bounds GetBounds() const { return CurrentShape().aabb; }
    // The nearest point of the shape to `position` (the position itself when inside).
    Vector3 ClosestPoint(Vector3 position) const;
    // This collider alone; rays starting inside it do not hit it.
    bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

    // The shape in world space from the current transform (for the physics layer).
    detail::WorldShape ComputeWorldShape() const { return CurrentShape().shape; }
    // The same with its bounds, kept by the collider until its transform or
    // fields change: valid until then, and only while the collider lives.
    virtual const detail::ShapeAndBounds& CurrentShape() const = 0;

protected:
    Collider() = default;
    // A copy starts unregistered: it takes part once its own OnEnable runs.
    Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}

private:
    friend class PhysicsSystem;
    friend class Engine;
    uint64_t order_ = 0;       // 0 until first registered; fixes callback and query order
    int broadphaseSlot_ = -1;  // where the physics keeps it while it is static
    // The body as last found. Contacts and game code ask every step, and the
    // walk up the parents holds until the engine says a body or parent on the
    // way changed.
    mutable Rigidbody* knownBody_ = nullptr;
    mutable bool knownBodyValid_ = false;
};

}  // namespace engine
