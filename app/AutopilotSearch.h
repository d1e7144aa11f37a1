#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/LandAutopilot.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

// Where the autopilots head next: distances on the floor, ignoring height.
namespace app::autopilot {

inline float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Which of an item's two tests runs first; both run only when the first passes.
enum class AskFirst { Test, Land };

// The lands as LandFilter::ForPlayer reads them: read when first asked and
// kept until forgotten, for a run of searches between which nothing moves
// the player or changes the lands (a plan, up to a press that goes on).
class KeptLands {
public:
    const LandFilter& Get() {
        if (!lands_) lands_ = LandFilter::ForPlayer();
        return *lands_;
    }
    void Forget() { lands_.reset(); }

private:
    std::optional<LandFilter> lands_;
};

// The item nearest to `from` among those `keep` accepts in the land the
// player stands in; null when none is. `keep` is a plain test without side
// effects. By default it runs first, as it turns most items away for less
// than finding their land, and the lands are read only once an item passes
// it; a test that costs more than that asks for the land first.
template <class T, class Pred>
T* Nearest(const std::vector<T*>& items, engine::Vector3 from, Pred keep, KeptLands& lands,
           AskFirst first = AskFirst::Test) {
    T* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    const auto inLand = [&lands](const T* item) { return lands.Get().Keeps(item->transform); };
    for (T* item : items) {
        const bool kept =
            first == AskFirst::Test ? keep(item) && inLand(item) : inLand(item) && keep(item);
        if (!kept) continue;
        const float d = FlatDistance(from, item->transform->Position());
        if (d < bestDistance) {
            bestDistance = d;
            best = item;
        }
    }
    return best;
}

// The same, with the lands read afresh.
template <class T, class Pred>
T* Nearest(const std::vector<T*>& items, engine::Vector3 from, Pred keep,
           AskFirst first = AskFirst::Test) {
    KeptLands lands;
    return Nearest(items, from, std::move(keep), lands, first);
}

// What FindObjectOfType<T> answers, kept between frames for a class the
// scene holds one of: the kept one is answered while it still would be found
// (alive, not being destroyed, active unless inactive ones count), and the
// scene is searched again once it is not (its scene unloaded, it switched
// off). One made later never hides it: a search names the one made first.
template <class T>
class Held {
public:
    explicit Held(bool includeInactive = false) : includeInactive_(includeInactive) {}

    T* Get() {
        if (!Found(held_.Get())) held_ = engine::FindObjectOfType<T>(includeInactive_);
        return held_.Get();
    }

private:
    bool Found(const T* t) const {
        if (!t || t->IsDestroyRequested()) return false;
        const engine::GameObject* go = t->gameObject;
        return !go->IsDestroyRequested() && !go->IsTemplate() &&
               (includeInactive_ || go->ActiveInHierarchy());
    }

    engine::Ref<T> held_;
    bool includeInactive_;
};

// What GetComponent<T> answers on a given object, kept between frames: the
// first live T on it. One attached later comes after the kept one, so the
// kept one stands until it is being destroyed or the object asked for is
// another.
template <class T>
class HeldOn {
public:
    T* Get(engine::GameObject* object) {
        const T* kept = held_.Get();
        if (!object || !kept || kept->gameObject != object || kept->IsDestroyRequested())
            held_ = object ? object->GetComponent<T>() : nullptr;
        return held_.Get();
    }

private:
    engine::Ref<T> held_;
};

// What GameObject::FindWithTag answers, kept between frames for a tag one
// object carries: looked up again once that one is gone, being destroyed,
// switched off or tagged otherwise.
class HeldWithTag {
public:
    explicit HeldWithTag(std::string tag) : tag_(std::move(tag)) {}

    engine::GameObject* Get() {
        const engine::GameObject* go = held_.Get();
        if (!go || go->IsDestroyRequested() || go->IsTemplate() || !go->ActiveInHierarchy() ||
            go->tag != tag_)
            held_ = engine::GameObject::FindWithTag(tag_);
        return held_.Get();
    }

private:
    engine::Ref<engine::GameObject> held_;
    std::string tag_;
};

}  // namespace app::autopilot
