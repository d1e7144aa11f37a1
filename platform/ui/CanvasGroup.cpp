/*
 * Combines the canvas groups that affect an object by walking from it towards the root. The static
 * queries share ForEachGroup and differ in how they fold the groups: alpha as a product, the flags
 * by logical and.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace engine {
namespace {

// Visits the enabled groups from `object` upward until one ignores its parents.
template <class F>
void ForEachGroup(const GameObject* object, F&& visit) {
    for (const Transform* t = object ? object->transform : nullptr; t; t = t->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            visit(*g);
            // Stops only after this object's remaining groups were visited, so their order does
            // not matter.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = Mathf::Clamp01(alpha);
}

float CanvasGroup::GroupAlpha(const GameObject* object) {
    // With no groups, or a null object, the result stays 1; two nested groups at 0.5 give 0.25.
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.Alpha(); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts; });
    return allowed;
}

}  // namespace engine
