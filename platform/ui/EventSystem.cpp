/*
 * Finds the UI elements under a screen point, delivers clicks to them and tracks the focused input
 * field. Root canvases are sorted by drawing order and their object trees walked with the raycast
 * permission of the canvas groups passed down. RaycastAll gathers every hit, while ClickAt needs
 * just the topmost and then climbs from it to the nearest object with an active click handler.
 * Focus and the input switch live in UiSystem, so the queries must cope with there being none.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <optional>

#include "platform/Dispatch.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine {
namespace {

// Whether the canvas groups from `object` upward let raycasts through, given
// what the groups above its parent decided (true when it has no parent).
bool GroupsAllowRaycasts(const GameObject* object, bool parentAllows) {
    bool blocks = true, ignoresParents = false;
    object->ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
        if (!g->Enabled()) return;
        blocks = blocks && g->blocksRaycasts;
        ignoresParents = ignoresParents || g->ignoreParentGroups;
    });
    // An ignoring group drops the parents' verdict but not its own flag. This is
    // CanvasGroup::AllowsRaycasts worked out one level at a time, so the tree walks need not climb
    // to the root for each object.
    return blocks && (ignoresParents || parentAllows);
}

// Whether the graphic catches a pointer at the point, its groups allowing.
bool Catches(Graphic* g, const Camera* camera, Vector2 screen, bool groupsAllow) {
    if (!g->raycastTarget || !g->IsActiveAndEnabled()) return false;
    RectTransform* rt = g->GetRectTransform();
    return rt && groupsAllow && rt->ContainsScreenPoint(screen, camera);
}

void CollectHits(GameObject* object, Canvas* root, const Camera* camera, Vector2 screen,
                 bool groupsAllow, std::vector<UiRaycastResult>& drawOrder) {
    if (!object->ActiveInHierarchy()) return;
    object->ForEachComponent<Graphic>([&](Graphic* g) {
        if (Catches(g, camera, screen, groupsAllow)) drawOrder.push_back({object, g, root});
    });
    for (Transform* child : object->transform->Children()) {
        GameObject* go = child->gameObject;
        if (!go->ActiveInHierarchy()) continue;
        // A subtree whose groups block raycasts is still walked, since a group deeper down may
        // ignore its parents and let them through again.
        CollectHits(go, root, camera, screen, GroupsAllowRaycasts(go, groupsAllow), drawOrder);
    }
}

// What CollectHits would list last: the tree walked in reverse drawing order
// (later children first, then the object itself), stopping at the first hit,
// so a tap on a top panel tests nothing drawn below it.
bool FindTopmost(GameObject* object, Canvas* root, const Camera* camera, Vector2 screen,
                 bool groupsAllow, UiRaycastResult& topmost) {
    if (!object->ActiveInHierarchy()) return false;
    const auto& children = object->transform->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject* go = (*it)->gameObject;
        if (!go->ActiveInHierarchy()) continue;
        if (FindTopmost(go, root, camera, screen, GroupsAllowRaycasts(go, groupsAllow), topmost))
            return true;
    }
    Graphic* last = nullptr;
    object->ForEachComponent<Graphic>([&](Graphic* g) {
        // Overwriting keeps the last catching graphic, the one CollectHits would append last for
        // this object.
        if (Catches(g, camera, screen, groupsAllow)) last = g;
    });
    if (last) topmost = {object, last, root};
    return last != nullptr;
}

// The enabled root canvases in drawing order.
std::vector<Canvas*> RootCanvases(UiSystem& ui) {
    std::vector<Canvas*> roots;
    for (auto& ref : ui.canvases)
        if (Canvas* c = ref.Get(); c && c->IsActiveAndEnabled() && c->IsRootCanvas())
            roots.push_back(c);
    // The sort must be stable: canvases of equal order keep their order in the list, so the later
    // one counts as on top.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

// The topmost element under the point, as RaycastAll would put it first.
std::optional<UiRaycastResult> RaycastTopmost(Vector2 screen) {
    UiSystem* ui = UiSystem::Find();
    if (!ui) return std::nullopt;
    const std::vector<Canvas*> roots = RootCanvases(*ui);
    UiRaycastResult topmost;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        Canvas* c = *it;
        // The walk starts with the verdict of the groups on the canvas's object and above it,
        // which the descent itself does not visit.
        if (FindTopmost(c->gameObject, c, c->worldCamera.Get(), screen,
                        CanvasGroup::AllowsRaycasts(c->gameObject), topmost))
            return topmost;
    }
    return std::nullopt;
}

}  // namespace

std::vector<UiRaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<UiRaycastResult> hits;
    UiSystem* ui = UiSystem::Find();
    if (!ui) return hits;
    for (Canvas* c : RootCanvases(*ui))
        CollectHits(c->gameObject, c, c->worldCamera.Get(), screen,
                    CanvasGroup::AllowsRaycasts(c->gameObject), hits);
    // Hits were gathered in drawing order, so a panel, its button and the button's label come out
    // as label, button, panel.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    Vector2 at;
    // Id -1 means the mouse; other ids are looked up among the touches, and an unknown one is over
    // nothing.
    if (pointerId == -1) {
        if (!Input::mousePresent()) return false;
        Vector3 m = Input::mousePosition();
        at = {m.x, m.y};
    } else {
        const Touch* t = Input::FindTouch(pointerId);
        if (!t) return false;
        at = t->position;
    }
    return !RaycastAll(at).empty();
}

GameObject* EventSystem::ClickAt(Vector2 screen) {
    DispatchScope dispatch;
    const std::optional<UiRaycastResult> hit = RaycastTopmost(screen);
    if (!hit) return nullptr;
    // The graphic hit often has no handler itself: a tap on a label inside a button climbs to the
    // button. Objects whose handlers are all inactive are passed over as well.
    for (Transform* t = hit->gameObject->transform; t; t = t->Parent()) {
        // Handlers are collected as Refs before the first call, because a handler may destroy
        // components or change the list being walked.
        std::vector<Ref<Component>> handlers;
        for (const auto& c : t->gameObject->Components())
            if (dynamic_cast<IPointerClickHandler*>(c.get()) && c->IsActiveAndEnabled())
                handlers.emplace_back(c.get());
        if (handlers.empty()) continue;
        Ref<GameObject> target(t->gameObject);
        PointerEventData data;
        data.position = data.pressPosition = screen;
        data.pressed = target.Get();
        for (auto& h : handlers)
            if (Component* c = h.Get(); c && c->IsActiveAndEnabled())
                dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(data);
        // Null if a handler destroyed the object. A button that is not interactable still ends the
        // climb and is returned, though its listeners were not called.
        return target.Get();
    }
    return nullptr;
}

void EventSystem::SetProcessInput(bool process) {
    UiSystem::Get().processInput = process;
}

bool EventSystem::ProcessesInput() {
    UiSystem* ui = UiSystem::Find();
    return !ui || ui->processInput;
}

InputField* EventSystem::FocusedField() {
    UiSystem* ui = UiSystem::Find();
    return ui ? ui->focused.Get() : nullptr;
}

void EventSystem::SetFocusedField(InputField* field) {
    UiSystem& ui = UiSystem::Get();
    InputField* previous = ui.focused.Get();
    // Focus moves before the old field's EndEdit, so code run from there already sees the new
    // field, and a ClearFocusedField for the old one leaves it alone. Focusing the same field
    // again does not end its edit.
    ui.focused = field;
    if (previous && previous != field) previous->EndEdit();
}

void EventSystem::ClearFocusedField(InputField* field) {
    // Clears focus only if `field` still holds it, so a late call from a field that lost focus
    // cannot take it from the new holder.
    if (UiSystem* ui = UiSystem::Find(); ui && ui->focused.Get() == field) ui->focused.Reset();
}

}  // namespace engine
