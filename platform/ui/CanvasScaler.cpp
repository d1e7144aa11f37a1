/*
 * Derives a scale factor from the screen size and the scaler's fields and hands it to the Canvas
 * on the same object. OnEnable and the resolution event both go through Refresh, which asks
 * ComputeScaleFactor for the value. Field changes take effect at the next Refresh.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace engine {

// The subscription handle is not copied; the copy subscribes for itself in OnEnable.
CanvasScaler::CanvasScaler(const CanvasScaler& other)
    : Component(other),
      uiScaleMode(other.uiScaleMode),
      scaleFactor(other.scaleFactor),
      referenceResolution(other.referenceResolution),
      screenMatchMode(other.screenMatchMode),
      matchWidthOrHeight(other.matchWidthOrHeight) {}

float CanvasScaler::ComputeScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) return 1.0f;
    const float byWidth = static_cast<float>(Screen::width()) / referenceResolution.x;
    const float byHeight = static_cast<float>(Screen::height()) / referenceResolution.y;
    float factor = 1.0f;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float t =
                std::isnan(matchWidthOrHeight) ? 0.0f : Mathf::Clamp01(matchWidthOrHeight);
            // Example: ratios 2 and 1 with t = 0.5 have logarithms 1 and 0, which blend to 0.5, so
            // the factor is about 1.41 rather than 1.5.
            factor = std::exp2(Mathf::LerpUnclamped(std::log2(byWidth), std::log2(byHeight), t));
            break;
        }
        case ScreenMatchMode::Expand:
            factor = std::min(byWidth, byHeight);
            break;
        case ScreenMatchMode::Shrink:
            factor = std::max(byWidth, byHeight);
            break;
    }
    // A screen side of zero can lead to a zero or non-finite factor; falling back to 1 keeps
    // Canvas::SetScaleFactor from refusing it.
    return factor > 0.0f && std::isfinite(factor) ? factor : 1.0f;
}

void CanvasScaler::Refresh() {
    if (Canvas* canvas = GetComponent<Canvas>()) {
        const float factor = ComputeScaleFactor();
        // An unchanged factor is not set again, which spares the canvas a refit.
        if (canvas->ScaleFactor() != factor) canvas->SetScaleFactor(factor);
    }
}

void CanvasScaler::OnEnable() {
    Ref<CanvasScaler> self(this);
    screenHandle_ = Screen::resolutionChanged().Subscribe(this, [self](int, int) {
        if (CanvasScaler* s = self.Get()) s->Refresh();
    });
    Refresh();
}

void CanvasScaler::OnDisable() {
    Screen::resolutionChanged().Unsubscribe(screenHandle_);
}

}  // namespace engine
