#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// A type that a singleton accessor may create declares the name its object
// gets, as the type's qualified name with '.' between the parts (C++ keeps no
// such name at run time):
//     static constexpr std::string_view TypeName = "AdIntegration.AdManager";
template <class T>
concept NamedSingletonType = requires {
    { T::TypeName } -> std::convertible_to<std::string_view>;
};

namespace singleton_detail {

// The cached instance, or null when it is absent, destroyed or being destroyed.
template <class T>
T* Live(const engine::Ref<T>& instance) {
    T* t = instance.Get();
    if (t == nullptr || t->IsDestroyRequested() || t->gameObject->IsDestroyRequested())
        return nullptr;
    return t;
}

// Creates "<TypeName> (Singleton)" holding a new T. The instance is stored
// before T's creation hooks run (they wait for the build scope), so an access
// from inside Awake or OnEnable answers this same instance.
template <class T>
T* Create(engine::Ref<T>& store, bool surviveSceneLoads) {
    engine::Engine::BuildScope scope;
    engine::GameObject* go = engine::GameObject::Create(std::string(T::TypeName) + " (Singleton)");
    T* t = go->AddComponent<T>();
    store = t;
    if (surviveSceneLoads) engine::DontDestroyOnLoad(go);
    return t;
}

// The accessor both singleton bases share; `SurviveSceneLoads` says whether
// an instance it makes itself outlives scene loads.
template <class T, bool SurviveSceneLoads>
class Accessor : public engine::Component {
public:
    static T* I() {
        static_assert(NamedSingletonType<T>, "a singleton type declares its TypeName");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (T* t = Live(m_Instance)) return t;
        m_Instance = engine::FindObjectOfType<T>();
        if (T* t = Live(m_Instance)) return t;
        return Create(m_Instance, SurviveSceneLoads);
    }

    // Forgets the cached instance, so the next access searches again.
    static void Init() {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Instance.Reset();
    }

protected:
    Accessor() = default;
    Accessor(const Accessor& other) = default;

private:
    static inline std::recursive_mutex m_Lock;
    static inline engine::Ref<T> m_Instance;
};

}  // namespace singleton_detail

// Base of the scene-wide manager components. `I()` answers the one instance:
// the cached one while the engine keeps it, else the first active T in the
// loaded scenes, else a new object made for it. Never null while an engine
// runs. The lock is re-entrant so creation hooks may use the accessor.
template <class T>
class Singleton : public singleton_detail::Accessor<T, false> {
protected:
    Singleton() = default;
    Singleton(const Singleton& other) = default;
};
