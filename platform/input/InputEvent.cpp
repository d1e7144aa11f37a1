/*
 * Translates key codes to names and back through a single table, and builds InputEvent values.
 * Each factory sets the kind and the fields that belong to it and leaves the others at their
 * defaults, so a receiver should look at the kind before reading anything else.
 */
#include "platform/input/InputEvent.h"

#include <array>

namespace engine {
namespace {

// Indexed by the numeric value of KeyCode, so the order must match the enum: Alpha0 is 7 and its
// name is entry 7. A key added to the enum needs its name at the same place here; with too few
// names the last entries would be empty views and the names after the gap would shift.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",       "Backspace",   "Tab",
    "Return",     "Escape",      "Space",
    "Delete",     "Alpha0",      "Alpha1",
    "Alpha2",     "Alpha3",      "Alpha4",
    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",     "Alpha9",      "A",
    "B",          "C",           "D",
    "E",          "F",           "G",
    "H",          "I",           "J",
    "K",          "L",           "M",
    "N",          "O",           "P",
    "Q",          "R",           "S",
    "T",          "U",           "V",
    "W",          "X",           "Y",
    "Z",          "UpArrow",     "DownArrow",
    "RightArrow", "LeftArrow",   "LeftShift",
    "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",    "F1",
    "F2",         "F3",          "F4",
    "F5",         "F6",          "F7",
    "F8",         "F9",          "F10",
    "F11",        "F12",
};

}  // namespace

// Any int can be cast to KeyCode, hence the range check; a value outside gives an empty view.
// Other views point at string literals and stay valid for the whole run.
std::string_view KeyCodeName(KeyCode key) {
    int i = int(key);
    return i >= 0 && i < kKeyCodeCount ? kNames[std::size_t(i)] : std::string_view{};
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    // The match is exact, so "space" is not found. "None" parses successfully, as KeyCode::None.
    for (int i = 0; i < kKeyCodeCount; ++i)
        if (kNames[std::size_t(i)] == name) return KeyCode(i);
    return std::nullopt;
}

InputEvent InputEvent::Key(KeyCode key, bool down) {
    InputEvent e;
    e.kind = down ? Kind::KeyDown : Kind::KeyUp;
    e.key = key;
    return e;
}

InputEvent InputEvent::Mouse(int button, bool down, Vector2 position) {
    InputEvent e;
    e.kind = down ? Kind::MouseDown : Kind::MouseUp;
    e.button = button;
    e.position = position;
    return e;
}

InputEvent InputEvent::MouseMove(Vector2 position) {
    InputEvent e;
    e.kind = Kind::MouseMove;
    e.position = position;
    return e;
}

InputEvent InputEvent::Scroll(Vector2 delta) {
    InputEvent e;
    e.kind = Kind::Scroll;
    e.scroll = delta;
    return e;
}

InputEvent InputEvent::TouchDown(int fingerId, Vector2 position) {
    InputEvent e;
    e.kind = Kind::TouchDown;
    e.fingerId = fingerId;
    e.position = position;
    return e;
}

InputEvent InputEvent::TouchMove(int fingerId, Vector2 position) {
    // TouchDown fills the same fields, so only the kind has to be replaced.
    InputEvent e = TouchDown(fingerId, position);
    e.kind = Kind::TouchMove;
    return e;
}

InputEvent InputEvent::TouchUp(int fingerId, Vector2 position) {
    InputEvent e = TouchDown(fingerId, position);
    e.kind = Kind::TouchUp;
    return e;
}

InputEvent InputEvent::TouchCancel(int fingerId) {
    InputEvent e;
    e.kind = Kind::TouchCancel;
    e.fingerId = fingerId;
    return e;
}

InputEvent InputEvent::Stick(Vector2 direction, std::string target) {
    InputEvent e;
    e.kind = Kind::Stick;
    // The direction travels in `position` and is stored as given, without clamping to -1..1.
    e.position = direction;
    e.target = std::move(target);
    return e;
}

}  // namespace engine
