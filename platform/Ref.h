#pragma once

#include <cstdlib>
#include <type_traits>

#include "platform/Log.h"
#include "platform/Object.h"

namespace engine {

namespace detail {

// Records the references that the component copy constructors write while
// Instantiate copies a tree, so that those naming the original tree can then
// name the copy (see CopyScope.h). At most one per thread, and only while the
// copy constructors run.
class CopyScope;
using RefRemap = void (*)(void* ref, const CopyScope& scope);
inline constinit thread_local CopyScope* recordingCopyScope = nullptr;
void RecordRef(CopyScope& scope, void* ref, RefRemap remap);
void ForgetRef(CopyScope& scope, void* ref);
// Where `pointer`, which points into the original object `id`, points in the
// copy of that object: the same place. Returns false when `id` is not part of
// the original tree; `pointer` becomes null when the copy lacks the object.
bool PointIntoCopy(const CopyScope& scope, ObjectId id, void*& pointer, ObjectId& copyId);

}  // namespace detail

// A weak reference to an engine object. It reads as absent (null, false) once
// the object has been destroyed, so lists, events, routines and tweens never
// reach a freed object through it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), id_(object ? object->Id() : ObjectId{}) { Written(); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // Copies and moves are plain value copies; only while Instantiate runs
    // copy constructors do they also tell the copy scope where they live.
    Ref(const Ref& other) : ptr_(other.ptr_), id_(other.id_) { Written(); }
    Ref(Ref&& other) noexcept : ptr_(other.ptr_), id_(other.id_) { Written(); }
    Ref& operator=(const Ref& other) {
        ptr_ = other.ptr_;
        id_ = other.id_;
        Written();
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept { return *this = static_cast<const Ref&>(other); }
    ~Ref() {
        if (detail::CopyScope* scope = detail::recordingCopyScope) [[unlikely]]
            detail::ForgetRef(*scope, this);
    }

    T* Get() const { return ptr_ && Object::IsAlive(id_) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = Get();
        if (!p) {
            Log::Error("Access to a destroyed or missing object through a reference");
            std::abort();
        }
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Comparisons go through the pointer, so a dead reference equals nullptr.
    operator T*() const { return Get(); }

    ObjectId Id() const { return id_; }
    void Reset() {
        ptr_ = nullptr;
        id_ = {};
    }

private:
    void Written() {
        if (detail::CopyScope* scope = detail::recordingCopyScope) [[unlikely]]
            if (ptr_) detail::RecordRef(*scope, this, &RemapInCopy);
    }

    static void RemapInCopy(void* self, const detail::CopyScope& scope) {
        Ref& ref = *static_cast<Ref*>(self);
        void* pointer = const_cast<std::remove_cv_t<T>*>(ref.ptr_);
        if (detail::PointIntoCopy(scope, ref.id_, pointer, ref.id_))
            ref.ptr_ = static_cast<T*>(pointer);
    }

    T* ptr_ = nullptr;
    ObjectId id_{};
};

}  // namespace engine
