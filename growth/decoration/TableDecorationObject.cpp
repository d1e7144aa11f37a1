/*
 * Prices a table look from DecorationPrices::tablePrices and applies it by raising the table
 * event.
 */
#include "growth/decoration/TableDecorationObject.h"

#include "growth/decoration/DecorationManager.h"

int TableDecorationObject::GetPrice() const {
    return PriceFrom(&DecorationPrices::tablePrices);
}

void TableDecorationObject::Apply(PlatformType p, bool isPreview) const {
    DecorationManager::onChangeTable.Invoke(p, this, isPreview);
}
