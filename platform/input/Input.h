#pragma once

#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/InputScript.h"

namespace engine {

// The device's input as seen during the current frame: keys, mouse and
// touches. "Down" and "Up" are true for exactly one frame, the first frame
// that sees the change; held states last until released.
//
// Input reaches it through Post (a front end, a test, an autopilot) or a
// playing InputScript. Whatever is posted between two frames is seen by the
// next frame; whatever is posted during a frame is seen by the frame after.
// A press and a release that arrive before one frame has seen the press are
// spread over two frames, so a quick tap is never lost. Each engine starts
// with no keys, buttons or touches down and the mouse absent.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Buttons: 0 primary, 1 secondary, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels from the bottom-left corner; z is always 0.
    static Vector3 mousePosition();
    // False until a mouse event has arrived (phones have no mouse).
    static bool mousePresent();
    // The wheel's movement this frame.
    static Vector2 mouseScrollDelta();

    static int touchCount();
    // The touch at `index` in 0..touchCount()-1; a default touch otherwise.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();
    // The touch with the finger id, if it is on the screen this frame.
    static const Touch* FindTouch(int fingerId);

    static void Post(const InputEvent& event);
    // Plays a script from now, replacing one that plays.
    static void Play(InputScript script);
    static void StopScript();
    static bool IsScriptPlaying();
};

}  // namespace engine
