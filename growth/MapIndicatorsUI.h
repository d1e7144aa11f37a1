#pragma once

#include <vector>

#include "growth/MapIndicator.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

// The floating labels over the restaurants of the world map: one per target,
// made from the template under the canvas, updated after every frame's
// updates while the map shows. Labels are never removed.
class MapIndicatorsUI : public engine::Component {
public:
    // Scene values. The restaurants labelled at start, in order.
    std::vector<engine::Ref<engine::GameObject>> playersOnMap;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Camera> MainCamera;
    // Carries a MapIndicator.
    engine::Ref<engine::GameObject> TargetIndicatorPrefab;

    // The labels made so far, in creation order.
    std::vector<engine::Ref<MapIndicator>> targetIndicators;

    void Start() override;
    void LateUpdate() override;

    // Gives `target` a label of its own.
    void AddTargetIndicator(engine::GameObject* target);
};
