/*
 * Ties the floor kind to its price list and to the manager's floor event, which Apply raises.
 */
#include "growth/decoration/FloorDecorationObject.h"

#include "growth/decoration/DecorationManager.h"

int FloorDecorationObject::GetPrice() const {
    return PriceFrom(&DecorationPrices::floorPrices);
}

void FloorDecorationObject::Apply(PlatformType p, bool isPreview) const {
    DecorationManager::onChangeFloor.Invoke(p, this, isPreview);
}
