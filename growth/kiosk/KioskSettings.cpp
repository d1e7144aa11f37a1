/*
 * Answers price and level-table questions for a kiosk style, from the loaded asset or from a
 * matching remote entry. The getters go through GetRemoteConfig, which remembers its match, and
 * the level helpers build on GetUpgrades, so they follow whichever table is in force.
 */
#include "growth/kiosk/KioskSettings.h"

#include <algorithm>

#include "core/RemoteConfigUtils.h"
#include "platform/Log.h"

std::shared_ptr<KioskSettings> KioskSettings::For(KioskStyle style) {
    auto asset = ScriptableBase::Load<KioskSettings>("KioskSettings/" + EnumName(style));
    if (asset->kioskStyle != style) {
        engine::Log::Warning("KioskSettings for " + EnumName(style) + " names " +
                             EnumName(asset->kioskStyle) + "; using " + EnumName(style));
        // The style is the key for the remote entry and the saved level, so a wrong one would mix
        // up two kiosks.
        asset->kioskStyle = style;
    }
    return asset;
}

const std::optional<KioskSettingsRemoteConfig>& KioskSettings::GetRemoteConfig() {
    if (remoteConfig) return remoteConfig;
    auto entries =
        RemoteConfigUtils::GetRemoteJSONValue<std::vector<KioskSettingsRemoteConfig>>(RemoteKey);
    // Nothing is remembered without a match, so later calls look again until one is found.
    if (!entries) return remoteConfig;
    const std::string styleName = EnumName(kioskStyle);
    for (KioskSettingsRemoteConfig& entry : *entries)
        if (entry.name == styleName) {
            remoteConfig = std::move(entry);
            break;
        }
    return remoteConfig;
}

int KioskSettings::GetBuyPrice() {
    const auto& remote = GetRemoteConfig();
    // A matching entry wins as a whole: a price it leaves out counts as 0, not as the asset's
    // price.
    return remote ? remote->buyPrice : buyPrice;
}

std::vector<KioskUpgrades> KioskSettings::GetUpgrades() {
    const auto& remote = GetRemoteConfig();
    return remote ? remote->upgrades : upgrades;
}

KioskUpgrades KioskSettings::GetUpgrade(int level) {
    const std::vector<KioskUpgrades> rows = GetUpgrades();
    if (rows.empty()) return {0, 0};
    const int last = static_cast<int>(rows.size()) - 1;
    // With three rows, level 7 gives row 2 and level -1 gives row 0.
    return rows[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

bool KioskSettings::IsAtLastLevel(int level) {
    // The size is made signed before subtracting: an empty table then gives -1, where an unsigned
    // size would wrap to a huge number.
    return level >= static_cast<int>(GetUpgrades().size()) - 1;
}

float KioskSettings::LevelFill(int level) {
    const int rows = static_cast<int>(GetUpgrades().size());
    // Also keeps the division below from dividing by zero. With five rows, level 2 fills 2 / 4 =
    // 0.5.
    if (rows <= 1) return 1.0f;
    return std::clamp(static_cast<float>(level) / static_cast<float>(rows - 1), 0.0f, 1.0f);
}
