#include "platform/CopyScope.h"

#include <cstddef>

namespace engine::detail {

void CopyScope::Map(const Object& original, Object* copy) {
    copies_[Key(original.Id())] = {&original, copy};
}

CopyScope::Recording::Recording(CopyScope& scope) {
    recordingCopyScope = &scope;
}

CopyScope::Recording::~Recording() {
    recordingCopyScope = nullptr;
}

void CopyScope::Remap() {
    for (const auto& [ref, remap] : refs_) remap(ref, *this);
    refs_.clear();
}

void RecordRef(CopyScope& scope, void* ref, RefRemap remap) {
    scope.refs_[ref] = remap;
}

void ForgetRef(CopyScope& scope, void* ref) {
    scope.refs_.erase(ref);
}

bool PointIntoCopy(const CopyScope& scope, ObjectId id, void*& pointer, ObjectId& copyId) {
    auto it = scope.copies_.find(CopyScope::Key(id));
    if (it == scope.copies_.end()) return false;
    const auto [original, copy] = it->second;
    if (!copy) {
        pointer = nullptr;
        copyId = {};
        return true;
    }
    // The copy has the original's dynamic type, so whatever base the
    // reference sees sits at the same offset in both; working with offsets
    // keeps Ref usable with a class that is only declared.
    const std::ptrdiff_t offset =
        static_cast<const char*>(pointer) - reinterpret_cast<const char*>(original);
    pointer = reinterpret_cast<char*>(copy) + offset;
    copyId = copy->Id();
    return true;
}

}  // namespace engine::detail
