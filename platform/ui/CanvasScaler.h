#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"

namespace engine {

// Sets the scale factor of the canvas on its object, so that a layout made
// for one screen fits every screen. It acts when enabled, when the screen
// changes, and on Refresh after its fields were changed; it does nothing on
// an object without a Canvas.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode {
        MatchWidthOrHeight,  // blends the width and height ratios by `matchWidthOrHeight`
        Expand,              // the smaller ratio: the whole reference layout stays visible
        Shrink,              // the larger ratio: the reference layout fills the screen
    };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // ConstantPixelSize: the canvas's scale factor as it is.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the screen size (pixels) the layout was made for.
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height; between, the ratios blend on a
    // logarithmic scale, so 0.5 treats doubling either side alike.
    float matchWidthOrHeight = 0.0f;

    // The factor the current screen and fields give; 1 for unusable fields.
    float ComputeScaleFactor() const;
    void Refresh();

    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler& other);

    void OnEnable() override;
    void OnDisable() override;

private:
    EventHandle screenHandle_;
};

}  // namespace engine
