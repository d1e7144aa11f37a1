#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};
constexpr int kKeyCodeCount = int(KeyCode::F12) + 1;

// The key's name as written in scripts ("Space", "A", "Alpha1", "F5").
std::string_view KeyCodeName(KeyCode key);
std::optional<KeyCode> ParseKeyCode(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen, as seen during a frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels from the bottom-left corner
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One thing that happened on the device: what a front end, a test or an input
// script hands to Input. Positions are screen pixels; for a stick event
// `position` is the direction (each axis in -1..1).
struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        Scroll,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Stick,
    };

    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    int button = 0;    // mouse button: 0 primary, 1 secondary, 2 middle
    int fingerId = 0;  // touches
    Vector2 position;
    Vector2 scroll;      // wheel movement; y is the usual wheel
    std::string target;  // stick: the joystick object's name; empty for every joystick

    static InputEvent Key(KeyCode key, bool down);
    static InputEvent Mouse(int button, bool down, Vector2 position);
    static InputEvent MouseMove(Vector2 position);
    static InputEvent Scroll(Vector2 delta);
    static InputEvent TouchDown(int fingerId, Vector2 position);
    static InputEvent TouchMove(int fingerId, Vector2 position);
    static InputEvent TouchUp(int fingerId, Vector2 position);
    static InputEvent TouchCancel(int fingerId);
    static InputEvent Stick(Vector2 direction, std::string target = {});
};

}  // namespace engine
