/*
 * Switches a pot's direct children on or off to match the flower Resolve yields; with none, they
 * stay as they are.
 */
#include "growth/decoration/Flower.h"

#include "growth/decoration/FlowerSettings.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

void Flower::ChangeFlowerDecoration(PlatformType type, const FlowerDecorationObject* flower,
                                    bool isPreview) {
    flower = Resolve(type, flower, isPreview);
    if (!flower) return;
    for (engine::Transform* child : transform->Children()) {
        const auto* variant = child->gameObject->GetComponent<FlowerSettings>();
        // Compared by asset address, not by style; a child without FlowerSettings is hidden.
        child->gameObject->SetActive(variant && variant->flowerDecorationObject == flower);
    }
}
