#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A stable handle to an engine object: a slot index plus the generation the
// slot had when the object took it. The generation advances when the object
// dies, so a stale id reads as "gone" instead of naming a newer object.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object

    bool IsNull() const { return generation == 0; }
    bool operator==(const ObjectId&) const = default;
};

namespace detail {
// The generation of every object slot; a slot's generation moves on when its
// object dies, so an id is alive exactly while its generation is the slot's.
// Set once the first object exists, and never freed.
inline constinit const std::vector<uint32_t>* objectGenerations = nullptr;
}  // namespace detail

// Base of everything the engine owns and hands out weak references to
// (game objects, transforms, components). Copying an object gives the copy a
// new identity.
class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectId Id() const { return id_; }
    uint64_t GetInstanceID() const { return (uint64_t(id_.index) << 32) | id_.generation; }

    // True from Destroy() until the object is freed at the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    static bool IsAlive(ObjectId id) {
        const std::vector<uint32_t>* g = detail::objectGenerations;
        return g && id.generation != 0 && id.index < g->size() &&
               (*g)[id.index] == id.generation;
    }

private:
    friend class Engine;
    ObjectId id_;
    bool destroyRequested_ = false;
};

}  // namespace engine
