/*
 * Puts the floor's material on this object's renderer when Resolve yields a floor; with no floor,
 * material or renderer nothing is changed.
 */
#include "growth/decoration/FloorDecorationChange.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Renderer.h"

void FloorDecorationChange::ChangeFloor(PlatformType type, const FloorDecorationObject* floor,
                                        bool isPreview) {
    engine::Log::Info("called change floor");
    engine::Log::Info(EnumName(platformType));
    floor = Resolve(type, floor, isPreview);
    if (!floor || !floor->floorMaterial) return;
    if (auto* surface = GetComponent<engine::Renderer>())
        surface->SetSharedMaterial(floor->floorMaterial);
}
