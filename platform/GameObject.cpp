#include "platform/GameObject.h"

#include <algorithm>

#include "platform/CopyScope.h"
#include "platform/Engine.h"
#include "platform/EngineInternals.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

GameObject::GameObject(std::string n)
    : name(std::move(n)), transform(&transform_), transform_(this) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto& in = Engine::Current().In();
    auto* go = new GameObject(std::move(name));  // owned by the engine from the next line
    in.Register(go);
    go->sceneHandle_ = in.buildingScene ? in.buildingScene : in.activeScene;
    if (in.buildDepth > 0) {
        go->hooksDeferred_ = true;
        in.deferred.emplace_back(go);
    }
    if (parent) {
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
        go->sceneHandle_ = parent->gameObject->sceneHandle_;
        go->isTemplate_ = parent->gameObject->isTemplate_;
    }
    go->RefreshActiveInHierarchy();
    return go;
}

GameObject* GameObject::CreateTemplate(std::string name) {
    auto& in = Engine::Current().In();
    auto* go = new GameObject(std::move(name));  // owned by the engine from the next line
    in.Register(go);
    go->isTemplate_ = true;
    go->sceneHandle_ = Engine::Internals::kPersistentScene;
    return go;
}

namespace {

// Classes in the order a component of theirs was first attached, so that a
// search decides each class once, as soon as it can be met, instead of
// looking at every class known so far. Process-wide, as class indexes are.
std::vector<int>& ClassesAttached() {
    static std::vector<int> log;
    return log;
}

void NoteClassAttached(int index) {
    static std::vector<bool> attached;
    const auto i = static_cast<std::size_t>(index);
    if (i >= attached.size()) attached.resize(i + 1, false);
    if (attached[i]) return;
    attached[i] = true;
    ClassesAttached().push_back(index);
}

}  // namespace

bool Engine::Internals::InObjectOrder(const Component* x, const Component* y) {
    const int sx = x->gameObject->engineSlot_, sy = y->gameObject->engineSlot_;
    return sx != sy ? sx < sy : x->attachOrder_ < y->attachOrder_;
}

bool Engine::Internals::ListInObjectOrder(const ComponentList& list) {
    const Component* last = nullptr;
    for (const Component* c : list.items) {
        if (!c) continue;
        if (last && !InObjectOrder(last, c)) return false;
        last = c;
    }
    return true;
}

int GameObject::SceneHandle() const {
    return sceneHandle_;
}

void GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    auto& in = Engine::Current().In();
    Component* c = component.get();
    c->gameObject = this;
    c->transform = transform;
    c->type_ = &type;
    components_.push_back(std::move(component));
    c->attachOrder_ = in.nextAttachOrder++;
    in.NoteHooked(c);
    const auto typeIndex = static_cast<std::size_t>(type.index);
    if (typeIndex >= in.byType.size()) in.byType.resize(typeIndex + 1);
    Engine::Internals::ComponentList& ofType = in.byType[typeIndex];
    if (ofType.inObjectOrder) {
        // Against the last live item; past a long run of holes the order is
        // taken as lost, and the next compaction looks again.
        constexpr std::size_t kHolesLookedPast = 64;
        for (std::size_t k = ofType.items.size(), looked = 0; k-- > 0; ++looked) {
            if (looked > kHolesLookedPast) {
                ofType.inObjectOrder = false;
                break;
            }
            if (const Component* last = ofType.items[k]) {
                ofType.inObjectOrder = Engine::Internals::InObjectOrder(last, c);
                break;
            }
        }
    }
    ofType.Add(c, c->typeSlot_);
    in.RefreshFindFlags(c);
    NoteClassAttached(type.index);
    if (type.hasUpdate) in.updateList.Add(c, c->updateSlot_);
    if (type.hasFixedUpdate) in.fixedList.Add(c, c->fixedSlot_);
    if (type.hasLateUpdate) in.lateList.Add(c, c->lateSlot_);
    in.BodyChanged(c);
    if (activeInHierarchy_ && !hooksDeferred_) in.ActivateComponent(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() {
    Engine::Current().In().BodiesChangedUnder(this);
    if (Transform* p = transform_.parent_) {
        // A child belongs to its parent's scene, and a template's child is a template.
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->sceneHandle_ = p->gameObject->sceneHandle_;
            g->isTemplate_ = p->gameObject->isTemplate_;
            Engine::Current().In().RefreshFindFlags(g);
            for (Transform* c : g->transform_.children_) stack.push_back(c->gameObject);
        }
    }
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = transform_.parent_;
    bool now = activeSelf_ && !isTemplate_ && !IsDestroyRequested() &&
               (parent ? parent->gameObject->activeInHierarchy_ : true);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Ref<GameObject> self(this);
    auto& in = Engine::Current().In();
    in.RefreshFindFlags(this);
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    if (now) {
        for (auto& c : comps)
            if (c && activeInHierarchy_) in.ActivateComponent(c.Get());
    } else {
        for (auto& c : comps)
            if (c) in.DeactivateComponent(c.Get());
    }
    if (!self) return;
    auto children = transform_.children_;
    for (Transform* child : children) child->gameObject->RefreshActiveInHierarchy();
}

namespace {

// The first active object of any loaded scene, in creation order, that `pick` takes.
template <class Pick>
GameObject* FirstActive(Pick pick) {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    for (const auto& go : e->In().objects)
        if (go && go->ActiveInHierarchy() && !go->IsTemplate() && !go->IsDestroyRequested() &&
            pick(*go))
            return go.get();
    return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view n) {
    return FirstActive([n](const GameObject& go) { return go.name == n; });
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    return FirstActive([t](const GameObject& go) { return go.tag == t; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    FirstActive([&](GameObject& go) {
        if (go.tag == t) out.push_back(&go);
        return false;
    });
    return out;
}

namespace detail {

std::vector<GameObject*> LiveObjects() {
    std::vector<GameObject*> out;
    Engine* e = Engine::TryCurrent();
    if (!e) return out;
    auto& objects = e->In().objects;
    out.reserve(objects.size());
    for (auto& go : objects)
        if (go && !go->IsTemplate() && !go->IsDestroyRequested()) out.push_back(go.get());
    return out;
}

std::vector<Component*> FindComponents(const TypeQuery& query, bool firstOnly) {
    std::vector<Component*> out;
    Engine* e = Engine::TryCurrent();
    if (!e) return out;
    const auto before = [](const Component* x, const Component* y) {
        return Engine::Internals::InObjectOrder(x, y);
    };
    const auto& byType = e->In().byType;
    // Decide the classes met since the last search, each from a live sample.
    TypeMatches& learned = *query.learned;
    const std::vector<int>& attached = ClassesAttached();
    for (; learned.seen < static_cast<int>(attached.size()); ++learned.seen)
        learned.undecided.push_back(attached[static_cast<std::size_t>(learned.seen)]);
    // Whether a class with live entries was decided from the first of them.
    const auto decided = [&](const std::vector<Component*>& list, int index) {
        const auto sample =
            std::find_if(list.begin(), list.end(), [](const Component* c) { return c != nullptr; });
        if (sample == list.end()) return false;
        if (query.matches(*sample, *(*sample)->type_))
            learned.yes.insert(std::upper_bound(learned.yes.begin(), learned.yes.end(), index),
                               index);
        return true;
    };
    // Most of the classes left undecided have none alive, and are passed
    // over by two reads each, without a call.
    std::vector<int>& undecided = learned.undecided;
    std::size_t kept = 0;
    for (const int index : undecided) {
        const auto i = static_cast<std::size_t>(index);
        const bool noneAlive = i >= byType.size() || byType[i].holes == byType[i].items.size();
        if (noneAlive || !decided(byType[i].items, index)) undecided[kept++] = index;
    }
    undecided.resize(kept);
    using In = Engine::Internals;
    // Room for every live entry at once: a search made every frame would
    // otherwise grow its list a handful of times on the way.
    if (!firstOnly) {
        std::size_t live = 0;
        for (const int index : learned.yes) {
            const auto i = static_cast<std::size_t>(index);
            if (i >= byType.size()) break;
            live += byType[i].items.size() - byType[i].holes;
        }
        out.reserve(live);
    }
    const uint8_t wanted = query.includeInactive ? In::kFindable : In::kFindable | In::kActiveFind;
    // Whether `out` is in order so far: each class whose list is in order
    // adds a run in order, merged in at once; one that is not leaves the
    // order to a sort at the end.
    bool ordered = true;
    for (const int index : learned.yes) {
        const auto i = static_cast<std::size_t>(index);
        if (i >= byType.size()) break;
        const auto& list = byType[i];
        const std::size_t had = out.size();
        // Read through plain pointers: the compiler cannot tell that filling
        // `out` leaves the list alone, and would reload it at every entry.
        const std::size_t size = list.items.size();
        const uint8_t* const runs = list.runs.data();
        Component* const* const items = list.items.data();
        for (std::size_t k = 0; k < size; ++k) {
            if ((runs[k] & wanted) != wanted) continue;
            Component* c = items[k];
            if (firstOnly) {
                if (out.empty())
                    out.push_back(c);
                else if (before(c, out.front()))
                    out.front() = c;
                // Later entries of a class may still sit on earlier objects,
                // unless its list is in order.
                if (list.inObjectOrder) break;
                continue;
            }
            out.push_back(c);
        }
        if (firstOnly || out.size() == had) continue;
        if (!list.inObjectOrder)
            ordered = false;
        else if (ordered && had > 0 && before(out[had], out[had - 1]))
            std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(had),
                               out.end(), before);
    }
    if (!ordered && !std::is_sorted(out.begin(), out.end(), before))
        std::sort(out.begin(), out.end(), before);
    return out;
}

int ComponentIndex(const GameObject* object, const Component* component) {
    const auto& list = object->Components();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == component) return static_cast<int>(i);
    return -1;
}

Component* ComponentAt(const GameObject* object, int index) {
    const auto& list = object->Components();
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

}  // namespace detail

GameObject* GameObject::CopyObjects(const GameObject* original, Transform* parent,
                                    std::vector<std::pair<const GameObject*, GameObject*>>& out) {
    GameObject* copy = Create(original->name, nullptr);
    copy->tag = original->tag;
    copy->layer = original->layer;
    copy->activeSelf_ = original->activeSelf_;
    copy->transform_.localPosition_ = original->transform_.localPosition_;
    copy->transform_.localRotation_ = original->transform_.localRotation_;
    copy->transform_.localScale_ = original->transform_.localScale_;
    if (parent)
        copy->transform_.SetParent(parent, false);
    else
        copy->RefreshActiveInHierarchy();
    out.emplace_back(original, copy);
    for (Transform* child : original->transform_.children_)
        CopyObjects(child->gameObject, &copy->transform_, out);
    return copy;
}

GameObject* GameObject::CopyTree(const GameObject* original) {
    // Every object first, so that the map from the original tree to the copy
    // is whole before the references the components hold are remapped by it.
    std::vector<std::pair<const GameObject*, GameObject*>> objects;
    GameObject* root = CopyObjects(original, nullptr, objects);
    detail::CopyScope scope;
    for (const auto& [from, to] : objects) {
        scope.Map(*from, to);
        scope.Map(from->transform_, &to->transform_);
    }
    // Same order as the originals; null where the copy lacks the component.
    std::vector<std::unique_ptr<Component>> clones;
    {
        detail::CopyScope::Recording recording(scope);
        for (const auto& [from, to] : objects)
            for (const auto& c : from->components_) {
                std::unique_ptr<Component> clone;
                if (!c->IsDestroyRequested()) clone = c->type_->clone(*c);
                scope.Map(*c, clone.get());
                clones.push_back(std::move(clone));
            }
    }
    scope.Remap();
    auto clone = clones.begin();
    for (const auto& [from, to] : objects)
        for (const auto& c : from->components_) {
            if (*clone)
                to->Attach(std::move(*clone), *c->type_);
            else if (!c->IsDestroyRequested())
                Log::Error("Cannot copy a component of '" + from->name + "'");
            ++clone;
        }
    return root;
}

namespace {

bool MayCopy(const GameObject* original) {
    if (!original) {
        Log::Error("Instantiate of a missing object");
        return false;
    }
    if (detail::CopyScope::IsRecording()) {
        // The copy under way would keep references into a tree that is not
        // whole yet; a copy constructor must never make copies.
        Log::Error("Instantiate of '" + original->name +
                   "' from a component's copy constructor is refused");
        return false;
    }
    return true;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!MayCopy(original)) return nullptr;
    Engine::BuildScope scope;  // the whole copy exists before any Awake
    GameObject* copy = GameObject::CopyTree(original);
    if (parent) copy->transform->SetParent(parent, false);
    return copy;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    if (!MayCopy(original)) return nullptr;
    Engine::BuildScope scope;
    GameObject* copy = GameObject::CopyTree(original);
    if (parent) copy->transform->SetParent(parent, false);
    copy->transform->SetPosition(position);
    copy->transform->SetRotation(rotation);
    return copy;
}

void Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    auto& in = Engine::Current().In();
    if (delaySeconds > 0) {
        in.delayedDestroys.push_back({object, nullptr, Time::time + delaySeconds});
        return;
    }
    if (object->IsDestroyRequested()) return;
    in.destroyQueue.emplace_back(object);
}

void Destroy(Component* component, float delaySeconds) {
    if (!component) return;
    auto& in = Engine::Current().In();
    if (delaySeconds > 0) {
        in.delayedDestroys.push_back({nullptr, component, Time::time + delaySeconds});
        return;
    }
    in.componentDestroyQueue.emplace_back(component);
}

void DestroyImmediate(GameObject* object) {
    if (object) Engine::Current().In().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object->transform->Root()->gameObject;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneHandle_ = Engine::Internals::kPersistentScene;
        for (Transform* c : g->transform->Children()) stack.push_back(c->gameObject);
    }
}

}  // namespace engine
