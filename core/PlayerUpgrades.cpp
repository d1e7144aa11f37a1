/*
 * Both lookups hand their own table and the level to RowForLevel and return a copy of the row.
 */
#include "core/PlayerUpgrades.h"

PlayerUpgrades::ExtraMoneyPickupDistance PlayerUpgrades::GetMoneyPickupDistance(int level) const {
    return RowForLevel(moneyPickupDistanceLevels, level);
}

PlayerUpgrades::FasterFoodPickup PlayerUpgrades::GetFasterFoodPickup(int level) const {
    return RowForLevel(fasterFoodPickupLevels, level);
}
