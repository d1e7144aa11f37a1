#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class RectTransform;
class Slider;
}  // namespace engine

// Keeps a decoration row within its scroll range after every frame's updates,
// and the slider on the row's position.
class DecorationScrollLimit : public engine::Component {
public:
    // Set by the panel: 0 for a row that fits, negative for a longer one.
    float minX = 0.0f;
    // Scene value.
    float maxX = 0.0f;
    // The row's own rectangle; found when it starts.
    engine::Ref<engine::RectTransform> rect;
    // Scene value; may be absent.
    engine::Ref<engine::Slider> slider;

    void Start() override;
    void LateUpdate() override;
};
