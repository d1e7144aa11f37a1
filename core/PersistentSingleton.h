#pragma once

#include "core/Singleton.h"

// A singleton whose self-made instance survives scene loads. An instance that
// the accessor finds in a scene is returned as it is, and lives and dies with
// that scene.
template <class T>
class PersistentSingleton : public singleton_detail::Accessor<T, true> {
protected:
    PersistentSingleton() = default;
    PersistentSingleton(const PersistentSingleton& other) = default;
};
