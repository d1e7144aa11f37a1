#pragma once

#include <cstddef>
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
// The slot table's own storage and length, held here rather than a pointer to
// its vector: a check, made all over the frame, then reads these two words
// together instead of the vector first. Empty until the first object exists
// and once the table is gone at exit.
struct GenerationTable {
    const uint32_t* slots = nullptr;
    std::size_t count = 0;
};
inline constinit GenerationTable objectGenerations{};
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
        const detail::GenerationTable& table = detail::objectGenerations;
        return id.generation != 0 && id.index < table.count &&
               table.slots[id.index] == id.generation;
    }

private:
    friend class Engine;
    ObjectId id_;
    bool destroyRequested_ = false;
};

}  // namespace engine
