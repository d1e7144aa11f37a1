#include "platform/ui/EventSystem.h"

#include <algorithm>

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

// Calls `visit` with each T on the object, in order, without building a list:
// a tap walks the whole UI tree. Components added by `visit` are not visited.
template <class T, class F>
void ForEachComponent(const GameObject* object, F&& visit) {
    T* first = object->GetComponent<T>();
    if (!first) return;
    const auto& components = object->Components();
    const std::size_t count = components.size();
    std::size_t i = 0;
    while (components[i].get() != first) ++i;
    visit(first);
    for (++i; i < count; ++i) {
        Component* c = components[i].get();
        if (c->IsDestroyRequested()) continue;
        if (T* t = dynamic_cast<T*>(c)) visit(t);
    }
}

// Whether the canvas groups from `object` upward let raycasts through, given
// what the groups above its parent decided (true when it has no parent).
bool GroupsAllowRaycasts(const GameObject* object, bool parentAllows) {
    bool blocks = true, ignoresParents = false;
    ForEachComponent<CanvasGroup>(object, [&](const CanvasGroup* g) {
        if (!g->Enabled()) return;
        blocks = blocks && g->blocksRaycasts;
        ignoresParents = ignoresParents || g->ignoreParentGroups;
    });
    return blocks && (ignoresParents || parentAllows);
}

void CollectHits(GameObject* object, Canvas* root, const Camera* camera, Vector2 screen,
                 bool groupsAllow, std::vector<UiRaycastResult>& drawOrder) {
    if (!object->ActiveInHierarchy()) return;
    ForEachComponent<Graphic>(object, [&](Graphic* g) {
        if (!g->raycastTarget || !g->IsActiveAndEnabled()) return;
        RectTransform* rt = g->GetRectTransform();
        if (!rt || !groupsAllow) return;
        if (rt->ContainsScreenPoint(screen, camera)) drawOrder.push_back({object, g, root});
    });
    for (Transform* child : object->transform->Children()) {
        GameObject* go = child->gameObject;
        if (!go->ActiveInHierarchy()) continue;
        CollectHits(go, root, camera, screen, GroupsAllowRaycasts(go, groupsAllow), drawOrder);
    }
}

}  // namespace

std::vector<UiRaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<UiRaycastResult> hits;
    UiSystem* ui = UiSystem::Find();
    if (!ui) return hits;
    std::vector<Canvas*> roots;
    for (auto& ref : ui->canvases)
        if (Canvas* c = ref.Get(); c && c->IsActiveAndEnabled() && c->IsRootCanvas())
            roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : roots)
        CollectHits(c->gameObject, c, c->worldCamera.Get(), screen,
                    CanvasGroup::AllowsRaycasts(c->gameObject), hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    Vector2 at;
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
    auto hits = RaycastAll(screen);
    if (hits.empty()) return nullptr;
    for (Transform* t = hits.front().gameObject->transform; t; t = t->Parent()) {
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
    ui.focused = field;
    if (previous && previous != field) previous->EndEdit();
}

void EventSystem::ClearFocusedField(InputField* field) {
    if (UiSystem* ui = UiSystem::Find(); ui && ui->focused.Get() == field) ui->focused.Reset();
}

}  // namespace engine
