#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class Canvas;
class RectTransform;

// Base of the UI elements that draw something (images, texts). A graphic
// with `raycastTarget` set catches pointers: it makes the pointer-over-UI test
// true and receives clicks for the widgets above it.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    // Added when missing (a graphic on a template has not woken yet); never null.
    RectTransform* GetRectTransform() const;
    // The nearest canvas above (or on) this object, or null.
    Canvas* GetCanvas() const;
    // `color.a` times the alpha of the enabled canvas groups above.
    float VisibleAlpha() const;

    void Awake() override;
};

}  // namespace engine
