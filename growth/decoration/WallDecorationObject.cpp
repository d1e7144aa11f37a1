/*
 * Applies a wall look by raising the wall event and prices it from wallPrices, a default
 * decoration costing 0.
 */
#include "growth/decoration/WallDecorationObject.h"

#include "growth/decoration/DecorationManager.h"

int WallDecorationObject::GetPrice() const {
    if (defaultDecoration) return 0;
    return PriceFrom(&DecorationPrices::wallPrices);
}

void WallDecorationObject::Apply(PlatformType p, bool isPreview) const {
    DecorationManager::onChangeWall.Invoke(p, this, isPreview);
}
