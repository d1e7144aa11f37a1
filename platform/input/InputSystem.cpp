/*
 * Turns input events into the key, mouse, touch and stick state that a frame reads. Events posted
 * during a frame wait in a queue until LateUpdate, which first ends the old frame's edges, then
 * applies held-back events, posted events and due script entries, in that order. Apply holds an
 * event back if it would hide an edge the next frame has yet to see, so a press and release that
 * arrive together show up in successive frames.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/input/Joystick.h"

namespace engine {
namespace {

Touch* FindTouch(std::vector<Touch>& touches, int id) {
    for (Touch& t : touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool Ended(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

// Zero counts as no key. The upper limit keeps the value within the `keys` array, which it indexes
// directly.
bool ValidKey(KeyCode k) {
    return int(k) > 0 && int(k) < kKeyCodeCount;
}
bool ValidButton(int b) {
    return b >= 0 && b < 3;
}

}  // namespace

void InputSystem::Post(const InputEvent& event) {
    // State must not change while a frame is reading it, so the event waits for LateUpdate.
    // Between frames it can be applied at once.
    if (Engine::Current().InFrame())
        pending_.push_back(event);
    else
        Apply(event);
}

void InputSystem::Play(InputScript script) {
    script_ = std::move(script);
    scriptStart_ = Time::unscaledTime;
    scriptNext_ = 0;
    // Outside a frame, entries at time 0 are applied here and the coming frame sees them. During a
    // frame they wait for LateUpdate.
    if (!Engine::Current().InFrame()) ApplyDueScriptEntries();
}

void InputSystem::LateUpdate() {
    // `held` is left alone: it lasts until the matching up event, while the two edges last one
    // frame.
    for (auto& k : keys) k.down = k.up = false;
    for (auto& b : buttons) b.down = b.up = false;
    scroll = {};
    // Ended touches have had their frame and go now. This must come before new events are applied,
    // or a touch ending in this call would be erased unseen.
    std::erase_if(touches, Ended);
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Apply defers everything while deferred_ is non-empty and may append to it, so the list is
    // emptied before its old contents are replayed.
    auto held = std::move(deferred_);
    deferred_.clear();
    auto posted = std::move(pending_);
    pending_.clear();
    // Held events are older than posted ones and go first. Down, up, down, up of one key posted
    // within a single frame comes out as one edge per frame over four frames.
    for (const auto& e : held) Apply(e);
    for (const auto& e : posted) Apply(e);
    ApplyDueScriptEntries();
}

void InputSystem::ApplyDueScriptEntries() {
    if (!script_) return;
    // The small slack absorbs rounding in the clock: an entry at 0.5 still fires when the elapsed
    // time reads 0.4999995, rather than one frame late.
    const double now = Time::unscaledTime - scriptStart_ + 1e-6;
    const auto& entries = script_->Entries();
    while (scriptNext_ < entries.size() && entries[scriptNext_].time <= now)
        Apply(entries[scriptNext_++].event);
    // The script is dropped once its last entry has been handed to Apply, even if Apply deferred
    // that entry.
    if (scriptNext_ >= entries.size()) script_.reset();
}

// An event that would undo an edge the coming frame has not seen yet.
bool InputSystem::Conflicts(const InputEvent& e) const {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::KeyDown:
            return ValidKey(e.key) && keys[std::size_t(e.key)].up;
        case K::KeyUp:
            return ValidKey(e.key) && keys[std::size_t(e.key)].down;
        case K::MouseDown:
            return ValidButton(e.button) && buttons[std::size_t(e.button)].up;
        case K::MouseUp:
            return ValidButton(e.button) && buttons[std::size_t(e.button)].down;
        case K::TouchDown: {
            const Touch* t = nullptr;
            for (const Touch& x : touches)
                if (x.fingerId == e.fingerId) t = &x;
            // The ended touch is still listed for the coming frame. Applying a new down now would
            // find it and turn it into a moving touch, losing the end.
            return t && Ended(*t);
        }
        case K::TouchUp:
        case K::TouchCancel:
            // Ending a touch that has just begun would overwrite Began, and no frame would see the
            // press.
            for (const Touch& x : touches)
                if (x.fingerId == e.fingerId) return x.phase == TouchPhase::Began;
            return false;
        default:
            return false;
    }
}

void InputSystem::Apply(const InputEvent& e) {
    // Once one event waits for the next frame, the later ones wait too, so
    // events are always seen in the order they happened.
    if (!deferred_.empty() || Conflicts(e)) {
        deferred_.push_back(e);
        return;
    }
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::KeyDown:
        case K::KeyUp: {
            if (!ValidKey(e.key)) return;
            ButtonState& k = keys[std::size_t(e.key)];
            bool down = e.kind == K::KeyDown;
            if (k.held == down) return;  // a repeat or a release of a key not held
            k.held = down;
            (down ? k.down : k.up) = true;
            return;
        }
        case K::MouseDown:
        case K::MouseUp: {
            // The pointer position is taken even when the button is out of range or already in
            // that state.
            mouse = e.position;
            mousePresent = true;
            if (!ValidButton(e.button)) return;
            ButtonState& b = buttons[std::size_t(e.button)];
            bool down = e.kind == K::MouseDown;
            if (b.held == down) return;
            b.held = down;
            (down ? b.down : b.up) = true;
            return;
        }
        case K::MouseMove:
            mouse = e.position;
            mousePresent = true;
            return;
        case K::Scroll:
            // Several wheel events before one frame add up; LateUpdate resets the sum.
            scroll += e.scroll;
            mousePresent = true;
            return;
        case K::TouchDown:
            if (Touch* t = FindTouch(touches, e.fingerId)) {
                // Already down: the platform lost an up; treat it as a move.
                if (t->phase != TouchPhase::Began) {
                    t->deltaPosition += e.position - t->position;
                    t->phase = TouchPhase::Moved;
                }
                t->position = e.position;
                return;
            }
            touches.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
            return;
        case K::TouchMove:
        case K::TouchUp:
        case K::TouchCancel: {
            Touch* t = FindTouch(touches, e.fingerId);
            if (!t || Ended(*t)) return;
            if (e.kind != K::TouchCancel) {
                // A touch still in Began keeps that phase and a zero delta and just changes
                // position. Otherwise steps add up: from x = 10 to 14 to 20 gives a delta of 10.
                if (t->phase != TouchPhase::Began) t->deltaPosition += e.position - t->position;
                t->position = e.position;
            }
            if (e.kind == K::TouchUp)
                t->phase = TouchPhase::Ended;
            else if (e.kind == K::TouchCancel)
                t->phase = TouchPhase::Canceled;
            else if (t->phase != TouchPhase::Began)
                t->phase = TouchPhase::Moved;
            return;
        }
        case K::Stick:
            for (auto& ref : joysticks) {
                Joystick* j = ref.Get();
                if (!j || !j->IsActiveAndEnabled()) continue;
                // An empty target steers all active sticks; otherwise the name of the stick's game
                // object must match.
                if (!e.target.empty() && j->gameObject->name != e.target) continue;
                j->SetDirection(e.position);
            }
            return;
    }
}

}  // namespace engine
