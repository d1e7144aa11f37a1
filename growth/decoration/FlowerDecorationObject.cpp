/*
 * Ties the flower kind to its price list and to the manager's flower event, which Apply raises.
 */
#include "growth/decoration/FlowerDecorationObject.h"

#include "growth/decoration/DecorationManager.h"

int FlowerDecorationObject::GetPrice() const {
    return PriceFrom(&DecorationPrices::flowerPrices);
}

void FlowerDecorationObject::Apply(PlatformType p, bool isPreview) const {
    DecorationManager::onChangeFlower.Invoke(p, this, isPreview);
}
