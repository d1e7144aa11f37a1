#pragma once

// Internal to Instantiate: how a copied tree's references come to name the copy.

#include <cstdint>
#include <unordered_map>

#include "platform/Ref.h"

namespace engine::detail {

// Instantiate maps every object, transform and component of the original tree
// to its counterpart in the copy, then runs the components' copy constructors
// while the scope records: each reference they write (constructed, copied,
// moved or assigned, non-null) records its address and how to rewrite it,
// and a recorded reference that is destroyed forgets it, so temporaries never
// leave a record behind. Remap then points every recorded reference that
// names the original tree at the copy.
//
// Recording covers the copy constructors only: the engine's own lists also
// hold references, and they must keep naming what they named.
class CopyScope {
public:
    CopyScope() = default;
    CopyScope(const CopyScope&) = delete;
    CopyScope& operator=(const CopyScope&) = delete;

    // `copy` may be null: the copy has no such object (a component that could
    // not be copied, or one already being destroyed).
    void Map(const Object& original, Object* copy);

    // Records on this thread until destroyed.
    class Recording {
    public:
        explicit Recording(CopyScope& scope);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
    };

    // Rewrites the recorded references; call once recording has ended.
    void Remap();

    // True while copy constructors run on this thread, when no other copy may start.
    static bool IsRecording() { return recordingCopyScope != nullptr; }

private:
    friend void RecordRef(CopyScope&, void*, RefRemap);
    friend void ForgetRef(CopyScope&, void*);
    friend bool PointIntoCopy(const CopyScope&, ObjectId, void*&, ObjectId&);

    static uint64_t Key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

    struct Counterpart {
        const Object* original;
        Object* copy;  // null: the copy lacks it
    };
    std::unordered_map<uint64_t, Counterpart> copies_;
    std::unordered_map<void*, RefRemap> refs_;
};

}  // namespace engine::detail
