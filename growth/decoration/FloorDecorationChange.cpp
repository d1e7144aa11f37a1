#include "growth/decoration/FloorDecorationChange.h"

#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationManagerFinder.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Renderer.h"

void FloorDecorationChange::OnEnable() {
    changeHandle = DecorationManager::onChangeFloor.Subscribe(
        this, [this](PlatformType type, const FloorDecorationObject* floor, bool preview) {
            ChangeFloor(type, floor, preview);
        });
}

void FloorDecorationChange::OnDisable() {
    DecorationManager::onChangeFloor.Unsubscribe(changeHandle);
}

void FloorDecorationChange::Start() {
    decorationManager = DecorationManagerFinder::GetDecorationManager(platformType);
    if (decorationManager) ChangeFloor(platformType, decorationManager->GetFloorInUse(), false);
}

void FloorDecorationChange::ChangeFloor(PlatformType type, const FloorDecorationObject* floor,
                                        bool isPreview) {
    engine::Log::Info("called change floor");
    engine::Log::Info(EnumName(platformType));
    if (type != platformType) return;
    if (!isPreview) floor = decorationManager ? decorationManager->GetFloorInUse() : nullptr;
    if (!floor || !floor->floorMaterial) return;
    if (auto* surface = GetComponent<engine::Renderer>())
        surface->SetSharedMaterial(floor->floorMaterial);
}
