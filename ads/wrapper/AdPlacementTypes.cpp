/*
 * Turns the ad-source enums into the texts that events carry, and builds the small values a
 * placement record needs. The three ToText overloads share one table lookup, so the order of each
 * table has to follow the order of the enum's members.
 */
#include "ads/wrapper/AdPlacementTypes.h"

#include <array>
#include <cstddef>

#include "ads/wrapper/Ilrd.h"
#include "sdk/events/MonitoringUtils.h"

namespace {

template <std::size_t N, class E>
const char* Text(const std::array<const char*, N>& texts, E value) {
    // A value beyond the table falls back to "other" instead of reading past the array; a negative
    // one turns into a huge unsigned index and ends there too.
    const auto index = static_cast<std::size_t>(value);
    return index < N ? texts[index] : "other";
}

}  // namespace

const char* ToText(InterstitialAdSource source) {
    static constexpr std::array<const char*, 7> texts = {
        "in_level", "level_complete", "level_fail", "restart", "in_meta", "in_side_loop", "other"};
    return Text(texts, source);
}

const char* ToText(RewardedAdCategory category) {
    static constexpr std::array<const char*, 7> texts = {"upgrade", "cosmetic", "booster", "income",
                                                         "gotcha",  "level",    "other"};
    return Text(texts, category);
}

const char* ToText(RewardedAdSource source) {
    static constexpr std::array<const char*, 7> texts = {
        "normal_level", "shop", "special_level", "meta", "iap_store", "live_event", "other"};
    return Text(texts, source);
}

std::string MediationInfoOf(const Ilrd& record) {
    // Missing parts become empty texts and both bars stay: a network "N" alone gives "|N|".
    return record.creativeId.value_or("") + "|" + record.networkName.value_or("") + "|" +
           record.placement.value_or("");
}

Tarvelon::AdLevel CurrentAdLevel() {
    const TarvelonLevel& level = MonitoringUtils::GetInstance().GetCurrentLevel();
    return {level.level, level.original_level, level.level_time};
}
