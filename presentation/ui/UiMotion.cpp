/*
 * Looks for a pending destruction from the component up to the root, then asks whether the parent
 * is active.
 */
#include "presentation/ui/UiMotion.h"

#include "platform/GameObject.h"

namespace ui_motion {

bool MayLeaveCopy(const engine::Component& component) {
    if (component.IsDestroyRequested()) return false;
    for (const engine::Transform* t = component.transform; t != nullptr; t = t->Parent())
        if (t->gameObject->IsDestroyRequested()) return false;
    // The element's own state is not asked: it is the one being hidden.
    const engine::Transform* parent = component.transform->Parent();
    return parent == nullptr || parent->gameObject->ActiveInHierarchy();
}

}  // namespace ui_motion
