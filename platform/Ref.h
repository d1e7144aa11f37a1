#pragma once

#include <cstdlib>
#include <type_traits>

#include "platform/Log.h"
#include "platform/Object.h"

namespace engine {

// A weak reference to an engine object. It reads as absent (null, false) once
// the object has been destroyed, so lists, events, routines and tweens never
// reach a freed object through it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), id_(object ? object->Id() : ObjectId{}) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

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
    T* ptr_ = nullptr;
    ObjectId id_{};
};

}  // namespace engine
