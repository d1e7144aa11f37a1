#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace engine {

// An object in a scene: a name, a tag, a layer, an active flag and a
// transform, owning its components. Created through Create (in the scene being
// built, else the active scene) or as a copy of a template with Instantiate;
// freed by Destroy at the end of the frame. The engine owns it: keep a
// Ref<GameObject> rather than a raw pointer across frames.
class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform* const transform;

    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // A template (what a designer would keep as a prefab): never part of a
    // scene, never active in the world, found by no search; only copied.
    static GameObject* CreateTemplate(std::string name);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsTemplate() const { return isTemplate_; }
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Handle of the scene the object belongs to (its root's scene).
    int SceneHandle() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c), ComponentType::Of<T>());
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (detail::CastCache<T>::Matches(c.get(), *c->type_) && !c->IsDestroyRequested())
                return detail::CastCache<T>::Cast(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&out](T* t) { out.push_back(t); });
        return out;
    }
    // Calls `visit` with each T that GetComponents lists, in its order,
    // without the list: for callers that walk many objects every frame.
    // Components that `visit` adds are not visited.
    template <class T, class Visit>
    void ForEachComponent(Visit&& visit) const {
        const std::size_t count = components_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components_[i].get();
            if (detail::CastCache<T>::Matches(c, *c->type_) && !c->IsDestroyRequested())
                visit(detail::CastCache<T>::Cast(c));
        }
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform->Children())
            if (T* t = child->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform; t; t = t->Parent())
            if (T* c = t->gameObject->GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Searches over the active objects of every loaded scene, in creation order.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;

    friend GameObject* Instantiate(const GameObject*, Transform*);
    friend GameObject* Instantiate(const GameObject*, Vector3, Quaternion, Transform*);
    friend void DontDestroyOnLoad(GameObject*);
    friend std::vector<Component*> detail::FindComponents(const detail::TypeQuery&, bool);

    explicit GameObject(std::string name);
    static GameObject* CopyTree(const GameObject* original);
    // The objects of the tree in pre-order, components left out.
    static GameObject* CopyObjects(const GameObject* original, Transform* parent,
                                   std::vector<std::pair<const GameObject*, GameObject*>>& out);
    void Attach(std::unique_ptr<Component> component, const ComponentType& type);
    void OnParentChanged();
    void RefreshActiveInHierarchy();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform->Children())
            child->gameObject->CollectInChildren<T>(out, includeInactive);
    }

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    int sceneHandle_ = 0;
    int engineSlot_ = -1;
    bool hooksDeferred_ = false;  // created in an open build scope
};

// Switches an object that may be absent: an unset or destroyed scene value
// (a Ref converts to its object, or to null).
inline void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

template <class T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject->GetComponentInParent<T>();
}

// Copies a template or scene object with its components and children; the
// copy wakes up (Awake, OnEnable) once it is whole, if it is active.
//
// Components are copied with their copy constructors. Every Ref<T> those
// write, as a member or inside a container or record (vectors, maps,
// optionals, structs), is then remapped:
// - one naming an object, transform or component of the original tree names
//   the copy's counterpart: the object at the same place in the tree, its
//   transform, the copy of that very component. Names play no part, so
//   renaming a child changes nothing.
// - one naming a component the copy lacks (it could not be copied, or was
//   being destroyed) reads as absent.
// - one naming anything outside the tree (another template, a scene object,
//   the parent of the original) is kept as it is.
// Raw pointers and ids are copied as they are. A copy constructor must not
// call Instantiate: that is refused with an error and gives null.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Instantiates the component's object and returns the matching component of the copy.
template <class T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation,
               Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr);

// Destroys at the end of the frame (after `delaySeconds` of game time when given).
void Destroy(GameObject* object, float delaySeconds = 0.0f);
void Destroy(Component* component, float delaySeconds = 0.0f);
// Frees at once, with the hooks; for tests and tools, never from a hook.
void DestroyImmediate(GameObject* object);
void DontDestroyOnLoad(GameObject* object);

namespace detail {
std::vector<GameObject*> LiveObjects();
int ComponentIndex(const GameObject* object, const Component* component);
Component* ComponentAt(const GameObject* object, int index);
}  // namespace detail

namespace detail {
// How a search by type asks whether a class is the one sought.
struct TypeQuery {
    bool (*matches)(const Component* sample, const ComponentType& type);
    TypeMatches* learned;
    bool includeInactive;
};
// The components of live, non-template objects (active ones unless asked)
// whose class matches, in object creation order and then component order;
// only the first when `firstOnly`. Looks at the engine's per-class lists
// rather than every object.
std::vector<Component*> FindComponents(const TypeQuery& query, bool firstOnly);
}  // namespace detail

namespace detail {
template <class T>
TypeQuery QueryOf(bool includeInactive) {
    return {&CastCache<T>::Matches, &CastCache<T>::matches, includeInactive};
}
}  // namespace detail

// The first component of the type on an active object of any loaded scene.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    const auto found = detail::FindComponents(detail::QueryOf<T>(includeInactive), true);
    return found.empty() ? nullptr : detail::CastCache<T>::Cast(found.front());
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : detail::FindComponents(detail::QueryOf<T>(includeInactive), false))
        out.push_back(detail::CastCache<T>::Cast(c));
    return out;
}

// The first of what FindObjectsOfType lists for which `pick` holds, without
// the typed list: for a search made every frame. `pick` must leave the scene
// alone.
template <class T, class Pick>
T* FindFirstObjectOfType(Pick&& pick, bool includeInactive = false) {
    for (Component* c : detail::FindComponents(detail::QueryOf<T>(includeInactive), false))
        if (T* t = detail::CastCache<T>::Cast(c); pick(*t)) return t;
    return nullptr;
}

template <class T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation, Transform* parent) {
    int index = detail::ComponentIndex(original->gameObject, original);
    GameObject* copy = Instantiate(original->gameObject, position, rotation, parent);
    return copy ? dynamic_cast<T*>(detail::ComponentAt(copy, index)) : nullptr;
}

template <class T>
T* Instantiate(const T* original, Transform* parent) {
    int index = detail::ComponentIndex(original->gameObject, original);
    GameObject* copy = Instantiate(original->gameObject, parent);
    return copy ? dynamic_cast<T*>(detail::ComponentAt(copy, index)) : nullptr;
}

}  // namespace engine
