/*
 * Hands each Object a slot and a generation, and publishes the slot table so that Object::IsAlive
 * can check an id without calling in here. Construction acquires a slot, and destruction advances
 * its generation and frees it for reuse. The first object gets slot 1, generation 1; after it
 * dies, the next gets slot 1, generation 3.
 */
#include "platform/Object.h"

#include "platform/ObjectDeaths.h"

#include <vector>

namespace engine {
namespace {

// Process-wide slot table. Game objects live on the main thread only, so no lock.
struct Registry {
    std::vector<uint32_t> generations{0};  // slot 0 is never used
    std::vector<uint32_t> freeSlots;
    uint64_t deaths = 0;

    Registry() { Publish(); }
    // Clears the published view, so later IsAlive calls read an empty table instead of freed
    // storage.
    ~Registry() { detail::objectGenerations = {}; }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    ObjectId Acquire() {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(generations.size());
            generations.push_back(0);
            Publish();
        }
        uint32_t gen = ++generations[index];
        if (gen == 0) gen = ++generations[index];
        return {index, gen};
    }

    // After the table grew, perhaps into new storage.
    void Publish() { detail::objectGenerations = {generations.data(), generations.size()}; }

    void Release(ObjectId id) {
        // Ignoring a stale id keeps a slot from entering the free list twice and being shared.
        if (id.index >= generations.size() || generations[id.index] != id.generation) return;
        ++generations[id.index];
        ++deaths;
        freeSlots.push_back(id.index);
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

uint64_t detail::ObjectDeathCount() {
    return TheRegistry().deaths;
}

Object::Object() : id_(TheRegistry().Acquire()) {}
Object::Object(const Object&) : id_(TheRegistry().Acquire()) {}
Object::~Object() {
    TheRegistry().Release(id_);
}

}  // namespace engine
