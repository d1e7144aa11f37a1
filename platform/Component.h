#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class Collider;
struct Collision;
struct ComponentType;
namespace detail {
struct TypeQuery;
std::vector<Component*> FindComponents(const TypeQuery& query, bool firstOnly);
}  // namespace detail

// A behaviour attached to a game object. The engine alone calls the hooks, in
// its order: Awake then OnEnable when the object first becomes active, Start
// once before the first Update, FixedUpdate on each physics step, Update and
// LateUpdate each frame, OnDisable when disabled or deactivated, OnDestroy
// when destroyed (only for components that were awoken).
class Component : public Object {
public:
    // Never null while the component lives.
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;

    ~Component() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and OnEnable has run.
    bool IsActiveAndEnabled() const { return running_; }
    const std::string& Name() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Timed routines run on this component and stop when it is disabled or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle& handle);
    void StopAllCoroutines();

    // Named delayed and repeating calls in game time; cancelled when destroyed.
    void Invoke(std::string name, std::function<void()> action, float delaySeconds);
    void InvokeRepeating(std::string name, std::function<void()> action, float delaySeconds,
                         float repeatSeconds);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;
    // A copy (from instantiating a template) starts unattached and un-awoken.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class Engine;
    friend class PhysicsSystem;
    friend std::vector<Component*> detail::FindComponents(const detail::TypeQuery&, bool);

    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;  // OnEnable ran and OnDisable has not
    int updateSlot_ = -1;
    int fixedSlot_ = -1;
    int lateSlot_ = -1;
    int typeSlot_ = -1;         // place in the engine's list of its concrete type
    uint64_t attachOrder_ = 0;  // engine-wide; orders components within an object
};

namespace detail {
int NextComponentTypeIndex();
// How many component classes have an index so far.
int ComponentTypeCount();

// The classes a search by type has learned to match, so that a search walks
// only their per-class lists. A class is decided from a live sample; until
// one exists it stays undecided.
struct TypeMatches {
    std::vector<int> yes;
    std::vector<int> undecided;
    int seen = 0;
};
}  // namespace detail

// What the engine knows of a component class: how to copy it for a template
// instance and which per-frame hooks it overrides (only those are called).
struct ComponentType {
    std::unique_ptr<Component> (*clone)(const Component&);
    bool hasUpdate;
    bool hasFixedUpdate;
    bool hasLateUpdate;
    // Overrides a trigger or collision callback: the physics asks only these.
    bool hasTriggerHooks;
    bool hasCollisionHooks;
    // Overrides the focus, pause or quit hook: the engine's broadcasts of
    // each call only these.
    bool hasFocusHook;
    bool hasPauseHook;
    bool hasQuitHook;
    // Dense, process-wide: indexes per-type tables.
    int index;

    template <class T>
    static const ComponentType& Of() {
        static const ComponentType type{
            [](const Component& c) -> std::unique_ptr<Component> {
                if constexpr (std::is_copy_constructible_v<T>)
                    return std::make_unique<T>(static_cast<const T&>(c));
                else if constexpr (std::is_default_constructible_v<T>)
                    return std::make_unique<T>();
                else
                    return nullptr;
            },
            !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
            !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>,
            !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>,
            !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider*)> ||
                !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider*)> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider*)>,
            !std::is_same_v<decltype(&T::OnCollisionEnter),
                            void (Component::*)(const Collision&)> ||
                !std::is_same_v<decltype(&T::OnCollisionStay),
                                void (Component::*)(const Collision&)> ||
                !std::is_same_v<decltype(&T::OnCollisionExit),
                                void (Component::*)(const Collision&)>,
            !std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)>,
            !std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>,
            !std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>,
            detail::NextComponentTypeIndex()};
        return type;
    }
};

namespace detail {

// Whether components of each concrete class are a T, learned with one
// dynamic_cast the first time a class is met, so later lookups cost a load.
template <class T>
class CastCache {
public:
    static bool Matches(const Component* c, const ComponentType& type) {
        const auto i = static_cast<std::size_t>(type.index);
        if (i < known_.size() && known_[i] != kUnknown) return known_[i] == kYes;
        if (i >= known_.size()) known_.resize(i + 1, kUnknown);
        known_[i] = dynamic_cast<const T*>(c) ? kYes : kNo;
        return known_[i] == kYes;
    }
    // Whether the class is known to be a T; false when not met yet.
    static bool KnownMatch(int index) {
        const auto i = static_cast<std::size_t>(index);
        return i < known_.size() && known_[i] == kYes;
    }
    static bool Known(int index) {
        const auto i = static_cast<std::size_t>(index);
        return i < known_.size() && known_[i] != kUnknown;
    }
    static inline TypeMatches matches;

    // `c` must be a T.
    static T* Cast(Component* c) {
        if constexpr (requires(Component * p) { static_cast<T*>(p); })
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }

private:
    enum : uint8_t { kUnknown, kYes, kNo };
    static inline std::vector<uint8_t> known_;
};

}  // namespace detail

}  // namespace engine
