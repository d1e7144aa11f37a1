/*
 * Puts the material of the wall that Resolve returns on this object's renderer; without a wall,
 * material or renderer nothing changes.
 */
#include "growth/decoration/WallDecorationChange.h"

#include "platform/GameObject.h"
#include "platform/render/Renderer.h"

void WallDecorationChange::ChangeWall(PlatformType type, const WallDecorationObject* wall,
                                      bool isPreview) {
    wall = Resolve(type, wall, isPreview);
    if (!wall || !wall->wallMaterial) return;
    if (auto* surface = GetComponent<engine::Renderer>())
        surface->SetSharedMaterial(wall->wallMaterial);
}
