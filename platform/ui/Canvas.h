#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {

class Camera;
class RectTransform;

// The root of a UI tree. A screen-space canvas at the top of its hierarchy
// covers the screen: its object sits at the screen's centre with the scale
// factor as its scale, so world positions below it are screen pixels and its
// rectangle is the screen size divided by the scale factor. It refits itself
// when the screen or the scale factor changes. A world-space canvas is a
// rectangle placed in the world like any object and seen through a camera.
// Canvases nested in another take the root's mode.
class Canvas : public Component {
public:
    enum class Mode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    // Drawn above canvases of lower order; ties in creation order.
    int sortingOrder = 0;
    // Snaps drawn elements to whole pixels; a drawing hint only.
    bool pixelPerfect = false;
    // Used by world-space and camera canvases to reach the screen; the main
    // camera when unset.
    Ref<Camera> worldCamera;

    Mode RenderMode() const { return mode_; }
    void SetRenderMode(Mode mode);
    float ScaleFactor() const { return scaleFactor_; }
    // Pixels per canvas unit; values at or below 0 are refused.
    void SetScaleFactor(float factor);
    bool IsRootCanvas() const;
    // The canvas rectangle's size in canvas units.
    Vector2 Size() const;
    // Places a screen-space root canvas on the current screen.
    void Refit();

    RectTransform* GetRectTransform() const;

    Canvas() = default;
    Canvas(const Canvas& other);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Mode mode_ = Mode::ScreenSpaceOverlay;
    float scaleFactor_ = 1.0f;
    EventHandle screenHandle_;
};

}  // namespace engine
