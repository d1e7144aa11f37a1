#pragma once

#include <mutex>

#include "core/Singleton.h"

// A singleton whose self-made instance survives scene loads. An instance that
// the accessor finds in a scene is returned as it is, and lives and dies with
// that scene.
template <class T>
class PersistentSingleton : public engine::Component {
public:
    static T* I() {
        static_assert(NamedSingletonType<T>, "a singleton type declares its TypeName");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (T* t = singleton_detail::Live(m_Instance)) return t;
        m_Instance = engine::FindObjectOfType<T>();
        if (T* t = singleton_detail::Live(m_Instance)) return t;
        return singleton_detail::Create(m_Instance, true);
    }

    // Forgets the cached instance, so the next access searches again.
    static void Init() {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Instance.Reset();
    }

protected:
    PersistentSingleton() = default;
    PersistentSingleton(const PersistentSingleton& other) = default;

private:
    static inline std::recursive_mutex m_Lock;
    static inline engine::Ref<T> m_Instance;
};
