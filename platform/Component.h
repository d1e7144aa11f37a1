#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ComponentType;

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

    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;  // OnEnable ran and OnDisable has not
    int updateSlot_ = -1;
    int fixedSlot_ = -1;
    int lateSlot_ = -1;
};

// What the engine knows of a component class: how to copy it for a template
// instance and which per-frame hooks it overrides (only those are called).
struct ComponentType {
    std::unique_ptr<Component> (*clone)(const Component&);
    bool hasUpdate;
    bool hasFixedUpdate;
    bool hasLateUpdate;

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
            !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>};
        return type;
    }
};

}  // namespace engine
