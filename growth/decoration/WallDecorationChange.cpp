#include "growth/decoration/WallDecorationChange.h"

#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationManagerFinder.h"
#include "growth/decoration/WallDecorationObject.h"
#include "platform/GameObject.h"
#include "platform/render/Renderer.h"

void WallDecorationChange::OnEnable() {
    changeHandle = DecorationManager::onChangeWall.Subscribe(
        this, [this](PlatformType type, const WallDecorationObject* wall, bool preview) {
            ChangeWall(type, wall, preview);
        });
}

void WallDecorationChange::OnDisable() {
    DecorationManager::onChangeWall.Unsubscribe(changeHandle);
}

void WallDecorationChange::Start() {
    decorationManager = DecorationManagerFinder::GetDecorationManager(platformType);
    if (decorationManager) ChangeWall(platformType, decorationManager->GetWallInUse(), false);
}

void WallDecorationChange::ChangeWall(PlatformType type, const WallDecorationObject* wall,
                                      bool isPreview) {
    if (type != platformType) return;
    // The manager saved the wall in use before it applied, so both agree after a purchase.
    if (!isPreview) wall = decorationManager ? decorationManager->GetWallInUse() : nullptr;
    if (!wall || !wall->wallMaterial) return;
    if (auto* surface = GetComponent<engine::Renderer>()) surface->SetSharedMaterial(wall->wallMaterial);
}
