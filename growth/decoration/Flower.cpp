#include "growth/decoration/Flower.h"

#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationManagerFinder.h"
#include "growth/decoration/FlowerDecorationObject.h"
#include "growth/decoration/FlowerSettings.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

void Flower::OnEnable() {
    changeHandle = DecorationManager::onChangeFlower.Subscribe(
        this, [this](PlatformType type, const FlowerDecorationObject* flower, bool preview) {
            ChangeFlowerDecoration(type, flower, preview);
        });
}

void Flower::OnDisable() {
    DecorationManager::onChangeFlower.Unsubscribe(changeHandle);
}

void Flower::Start() {
    decorationManager = DecorationManagerFinder::GetDecorationManager(platformType);
    if (decorationManager)
        ChangeFlowerDecoration(platformType, decorationManager->GetFlowerInUse(), false);
}

void Flower::ChangeFlowerDecoration(PlatformType type, const FlowerDecorationObject* flower,
                                    bool isPreview) {
    if (type != platformType) return;
    if (!isPreview) flower = decorationManager ? decorationManager->GetFlowerInUse() : nullptr;
    if (!flower) return;
    for (engine::Transform* child : transform->Children()) {
        const auto* variant = child->gameObject->GetComponent<FlowerSettings>();
        child->gameObject->SetActive(variant && variant->flowerDecorationObject == flower);
    }
}
