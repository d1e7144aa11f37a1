/*
 * Creates one label under the canvas for each present entry of playersOnMap, then passes the
 * per-frame refresh on to the labels while the map is on. A label is listed in targetIndicators
 * only once its MapIndicator has been found.
 */
#include "growth/MapIndicatorsUI.h"

#include "growth/MapTransition.h"
#include "platform/Log.h"

void MapIndicatorsUI::Start() {
    for (const auto& target : playersOnMap)
        if (target) AddTargetIndicator(target.Get());
}

void MapIndicatorsUI::LateUpdate() {
    if (targetIndicators.empty() || !MapTransition::isMapOn) return;
    for (const auto& indicator : targetIndicators)
        if (indicator) indicator->UpdateTargetIndicator();
}

void MapIndicatorsUI::AddTargetIndicator(engine::GameObject* target) {
    if (!TargetIndicatorPrefab || !canvas) {
        engine::Log::Warning("MapIndicatorsUI has no label template or canvas");
        return;
    }
    engine::GameObject* label = engine::Instantiate(TargetIndicatorPrefab.Get(), canvas->transform);
    auto* indicator = label ? label->GetComponent<MapIndicator>() : nullptr;
    if (!indicator) {
        engine::Log::Warning("The map label template has no MapIndicator");
        return;
    }
    // Initialised before it is listed, so LateUpdate never refreshes a label that has not been
    // given its target.
    indicator->InitialiseTargetIndicator(target, MainCamera.Get(), canvas.Get());
    targetIndicators.emplace_back(indicator);
}
