/*
 * Answers questions about keys, mouse and touches from the InputSystem that Find returns, and
 * hands events and scripts on to it. Nothing is stored here. Without a system the queries give
 * false, zero, null or empty results, while Post and Play log an error and drop their argument.
 */
#include "platform/input/Input.h"

#include "platform/Log.h"
#include "platform/input/InputSystem.h"

namespace engine {
namespace {

// Finds a key's state slot, or null without a system, for KeyCode::None (value 0) and for a number
// cast to KeyCode from outside the enum. Callers read null as "not pressed".
const InputSystem::ButtonState* Key(KeyCode key) {
    InputSystem* s = InputSystem::Find();
    int i = int(key);
    return s && i > 0 && i < kKeyCodeCount ? &s->keys[std::size_t(i)] : nullptr;
}

// The same for mouse buttons: 0 to 2 have a slot, while -1 or 3 gives null.
const InputSystem::ButtonState* Button(int button) {
    InputSystem* s = InputSystem::Find();
    return s && button >= 0 && button < 3 ? &s->buttons[std::size_t(button)] : nullptr;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    auto* k = Key(key);
    return k && k->held;
}
bool Input::GetKeyDown(KeyCode key) {
    auto* k = Key(key);
    return k && k->down;
}
bool Input::GetKeyUp(KeyCode key) {
    auto* k = Key(key);
    return k && k->up;
}

bool Input::anyKey() {
    InputSystem* s = InputSystem::Find();
    if (!s) return false;
    // Mouse buttons count as keys here; the touch list is not consulted.
    for (const auto& k : s->keys)
        if (k.held) return true;
    for (const auto& b : s->buttons)
        if (b.held) return true;
    return false;
}

bool Input::anyKeyDown() {
    InputSystem* s = InputSystem::Find();
    if (!s) return false;
    for (const auto& k : s->keys)
        if (k.down) return true;
    for (const auto& b : s->buttons)
        if (b.down) return true;
    return false;
}

bool Input::GetMouseButton(int button) {
    auto* b = Button(button);
    return b && b->held;
}
bool Input::GetMouseButtonDown(int button) {
    auto* b = Button(button);
    return b && b->down;
}
bool Input::GetMouseButtonUp(int button) {
    auto* b = Button(button);
    return b && b->up;
}

Vector3 Input::mousePosition() {
    InputSystem* s = InputSystem::Find();
    return s ? Vector3{s->mouse.x, s->mouse.y, 0} : Vector3{};
}

bool Input::mousePresent() {
    InputSystem* s = InputSystem::Find();
    return s && s->mousePresent;
}

Vector2 Input::mouseScrollDelta() {
    InputSystem* s = InputSystem::Find();
    return s ? s->scroll : Vector2{};
}

int Input::touchCount() {
    InputSystem* s = InputSystem::Find();
    return s ? int(s->touches.size()) : 0;
}

Touch Input::GetTouch(int index) {
    InputSystem* s = InputSystem::Find();
    // With two touches, index 2 gives a default Touch. Its fingerId of 0 may also belong to a real
    // finger, so compare the index with touchCount first.
    if (!s || index < 0 || index >= int(s->touches.size())) return {};
    return s->touches[std::size_t(index)];
}

std::vector<Touch> Input::touches() {
    InputSystem* s = InputSystem::Find();
    return s ? s->touches : std::vector<Touch>{};
}

// The result points into the system's own list, so use it at once and do not keep it across
// frames; touches() returns a copy instead.
const Touch* Input::FindTouch(int fingerId) {
    InputSystem* s = InputSystem::Find();
    if (!s) return nullptr;
    for (const Touch& t : s->touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void Input::Post(const InputEvent& event) {
    InputSystem* s = InputSystem::Find();
    if (!s) {
        Log::Error("Input posted without a running engine");
        return;
    }
    s->Post(event);
}

void Input::Play(InputScript script) {
    InputSystem* s = InputSystem::Find();
    if (!s) {
        Log::Error("Input script played without a running engine");
        return;
    }
    s->Play(std::move(script));
}

void Input::StopScript() {
    // No error is logged here, unlike in Play: without a system there is no script to stop.
    if (InputSystem* s = InputSystem::Find()) s->StopScript();
}

bool Input::IsScriptPlaying() {
    InputSystem* s = InputSystem::Find();
    return s && s->ScriptPlaying();
}

}  // namespace engine
