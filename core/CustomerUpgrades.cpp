/*
 * Answers level lookups from the customers' upgrade tables, with a remote list able to replace the
 * asset's extra-pay level count.
 */
#include "core/CustomerUpgrades.h"

int CustomerUpgrades::GetExtraPayLevelCount() const {
    // A remote list wins even when it is shorter.
    if (auto remote =
            RemoteConfigUtils::GetRemoteJSONValue<std::vector<ExtraPay>>(TableKey<ExtraPay>()))
        return static_cast<int>(remote->size());
    return static_cast<int>(extraPayLevels.size());
}

CustomerUpgrades::ExtraPay CustomerUpgrades::GetExtraPay(int level) const {
    return RowForLevelRemoteSized(extraPayLevels, level);
}

CustomerUpgrades::ExtraSpeed CustomerUpgrades::GetExtraSpeed(int level) const {
    return RowForLevel(extraSpeedLevels, level);
}
