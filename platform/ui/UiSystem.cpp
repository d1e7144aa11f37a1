/*
 * Turns mouse and touch state into pointer events and refits registered content sizes late in the
 * frame. Update feeds each active pointer to HandlePointer, which keeps a press record in
 * pointers_ from down to up. That record fixes the targets of the press, so later moves and the
 * release go to the objects found at the start.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvents.h"

namespace engine {
namespace {

// The nearest object at or above `from` with an enabled component of the kind.
template <class Handler>
GameObject* FindHandler(GameObject* from) {
    for (Transform* t = from ? from->transform : nullptr; t; t = t->Parent())
        for (const auto& c : t->gameObject->Components())
            if (dynamic_cast<Handler*>(c.get()) && c->IsActiveAndEnabled()) return t->gameObject;
    return nullptr;
}

// Calls `call` on each enabled handler of `object`; handlers may destroy or
// deactivate things, so each is looked up again before its call.
template <class Handler, class F>
void Send(const Ref<GameObject>& object, F&& call) {
    GameObject* go = object.Get();
    if (!go) return;
    // Gathered before the first call, so a handler that adds or removes components cannot disturb
    // the walk over the list.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : go->Components())
        if (dynamic_cast<Handler*>(c.get())) handlers.emplace_back(c.get());
    for (auto& h : handlers)
        if (Component* c = h.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<Handler*>(c));
}

GameObject* TopHit(Vector2 at) {
    auto hits = EventSystem::RaycastAll(at);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

}  // namespace

void UiSystem::Update() {
    if (!processInput) return;
    InputSystem* in = InputSystem::Find();
    if (!in) return;
    std::vector<int> seen;
    if (in->mousePresent) {
        const auto& b = in->buttons[0];
        if (b.down || b.held || b.up) {
            // The mouse uses id -1 and is followed only around a press; moving it with the button
            // idle sends nothing.
            HandlePointer(-1, in->mouse, b.down, b.up, false);
            seen.push_back(-1);
        }
    }
    // A copy, so nothing a handler does can invalidate the loop.
    std::vector<Touch> touches = in->touches;
    for (const Touch& t : touches) {
        bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        HandlePointer(t.fingerId, t.position, t.phase == TouchPhase::Began, ended,
                      t.phase == TouchPhase::Canceled);
        seen.push_back(t.fingerId);
    }
    // Pointers that vanished without an end (a script stopped) are dropped.
    std::erase_if(pointers_, [&](const auto& kv) {
        return std::find(seen.begin(), seen.end(), kv.first) == seen.end();
    });
}

void UiSystem::HandlePointer(int id, Vector2 position, bool down, bool up, bool canceled) {
    if (down) {
        Pointer p;
        p.press = p.last = position;
        GameObject* top = TopHit(position);
        // A press outside the focused field and its children ends the edit before the pressed
        // object hears of it.
        if (InputField* field = focused.Get()) {
            bool onField = false;
            for (Transform* t = top ? top->transform : nullptr; t; t = t->Parent())
                onField = onField || t->gameObject == field->gameObject;
            if (!onField) field->EndEdit();
        }
        // Each kind is searched separately, so a button inside a scroll view can take the click
        // while the view takes the drag.
        p.downTarget = FindHandler<IPointerDownHandler>(top);
        p.clickTarget = FindHandler<IPointerClickHandler>(top);
        p.dragTarget = FindHandler<IDragHandler>(top);
        pointers_[id] = p;
        PointerEventData data{id, position, position, {}, top};
        Send<IPointerDownHandler>(p.downTarget,
                                  [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    }
    auto it = pointers_.find(id);
    // A move or release whose press was not recorded is ignored.
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    if (position != p.last) {
        PointerEventData data{id, position, p.press, position - p.last, p.downTarget.Get()};
        p.last = position;
        // Until the threshold is reached, movement updates p.last but is not sent. The step that
        // crosses it sends OnBeginDrag and then OnDrag with that step's delta alone.
        if (!p.dragging && p.dragTarget &&
            Vector2::Distance(position, p.press) >= EventSystem::kDragThreshold) {
            p.dragging = true;
            // Once a drag begins, the release no longer counts as a click.
            p.clickTarget.Reset();
            Send<IDragHandler>(p.dragTarget, [&](IDragHandler& h) { h.OnBeginDrag(data); });
        }
        if (p.dragging) Send<IDragHandler>(p.dragTarget, [&](IDragHandler& h) { h.OnDrag(data); });
    }
    if (!up) return;
    // Copied and erased first, so the press is already closed when the release handlers run.
    Pointer done = p;
    pointers_.erase(it);
    PointerEventData data{id, position, done.press, {}, done.downTarget.Get()};
    Send<IPointerUpHandler>(done.downTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (done.dragging)
        Send<IDragHandler>(done.dragTarget, [&](IDragHandler& h) { h.OnEndDrag(data); });
    // A click needs the release to resolve to the same handler object as the press, so ending on
    // another child of it still counts. A cancelled touch gets its up and end of drag, but no
    // click.
    if (!canceled && done.clickTarget &&
        FindHandler<IPointerClickHandler>(TopHit(position)) == done.clickTarget.Get())
        Send<IPointerClickHandler>(done.clickTarget,
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void UiSystem::LateUpdate() {
    std::erase_if(fitters, [](const Ref<ContentSizeFitter>& f) { return !f; });
    // Iterates over a copy, so changes to the fitters list during Fit do not affect the loop.
    auto list = fitters;
    for (auto& ref : list)
        if (ContentSizeFitter* f = ref.Get(); f && f->IsActiveAndEnabled()) f->Fit();
}

}  // namespace engine
