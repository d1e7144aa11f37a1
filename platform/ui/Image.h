#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

// A picture on a canvas: a sprite by name, tinted by `color`. A filled image
// shows the part of the sprite given by its fill amount (the radial spinner of
// a countdown, a progress bar).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string sprite;  // empty: no sprite (a plain coloured rectangle)
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number reads as 0.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
