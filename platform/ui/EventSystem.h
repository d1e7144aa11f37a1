#pragma once

#include <vector>

#include "platform/Math.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class InputField;

// A UI element under a screen point.
struct UiRaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas it is drawn on
};

// Routes pointers to the UI. Each frame, after the components' updates, it
// turns the frame's mouse and touches into pointer events for the element
// under them (down, up, click, drag; see PointerEvents.h). A press that moves
// by the drag threshold becomes a drag and is no longer a click.
//
// What catches a pointer: a raycast-target graphic, enabled on an active
// object under an enabled canvas, with no canvas group above it that stops
// raycasts, whose rectangle holds the point. The topmost is the one drawn
// last: canvases by sorting order, then by the order they were enabled, and
// within a canvas later siblings above earlier ones.
class EventSystem {
public:
    static constexpr float kDragThreshold = 10.0f;  // pixels

    // True when the pointer is over a UI element that catches pointers. The
    // mouse is pointer -1 (false while no mouse is present); touches are
    // named by their finger id (false when that finger is not down).
    static bool IsPointerOverGameObject(int pointerId = -1);
    // Every element under the point, topmost first.
    static std::vector<UiRaycastResult> RaycastAll(Vector2 screen);
    // A whole tap at the point, without going through Input: the click
    // reaches the topmost element's nearest click handler. Returns the object
    // whose handlers got it, or null.
    static GameObject* ClickAt(Vector2 screen);

    // Whether Input's pointers are turned into UI events (on by default).
    static void SetProcessInput(bool process);
    static bool ProcessesInput();

    static InputField* FocusedField();
    // For InputField: the field taking and giving up the focus.
    static void SetFocusedField(InputField* field);
    static void ClearFocusedField(InputField* field);
};

}  // namespace engine
