/*
 * Switches this holder's child variants on and off as painting events for its platform arrive.
 * Start keeps the subscription's handle, and OnDisable needs that handle to end it.
 */
#include "growth/decoration/Painting.h"

#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/PaintingSettings.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

void Painting::Start() {
    changeHandle = DecorationManager::onChangePainting.Subscribe(
        this, [this](PlatformType type, const PaintingDecorationObject* painting, bool preview) {
            ChangePaintingDecoration(type, painting, preview);
        });
}

void Painting::OnDisable() {
    DecorationManager::onChangePainting.Unsubscribe(changeHandle);
}

void Painting::ChangePaintingDecoration(PlatformType type, const PaintingDecorationObject* painting,
                                        bool /*isPreview*/) {
    if (type != platformType) return;
    for (engine::Transform* child : transform->Children()) {
        const auto* variant = child->gameObject->GetComponent<PaintingSettings>();
        // A child without PaintingSettings is hidden, and a null painting matches the variants
        // whose own field is null.
        child->gameObject->SetActive(variant && variant->paintingDecorationObject == painting);
    }
}
