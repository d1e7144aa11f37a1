/*
 * Turns one format's post-bid section of the ad configuration, together with its built-in slot
 * ids, into a resolved chain. The slots are read in a fixed order, unusable ones are dropped and
 * the rest become units, then the chain-wide flags are read. The result is either a chain with at
 * least one unit or none.
 */
#include "ads/postbid/PostbidResolvedChain.h"

#include "sdk/TarvelonLog.h"
#include "sdk/requests/JsonFields.h"

namespace {

constexpr const char* kTag = "POSTBID";
// The position here also picks the entry of slotIds, so the caller's ids must come in the same a,
// b, c order.
constexpr std::array<const char*, 3> kSlots{"adunit_a", "adunit_b", "adunit_c"};

}  // namespace

std::optional<PostbidResolvedChain> PostbidResolvedChain::TryFromAdChain(
    const nlohmann::json& section, const std::string& chainKey,
    const std::array<std::string, 3>& slotIds) {
    if (!section.is_object()) return std::nullopt;
    try {
        bool enabled = false;
        sdkjson::Read(section, "enabled", enabled);
        if (!enabled) return std::nullopt;
        PostbidResolvedChain chain;
        for (std::size_t i = 0; i < kSlots.size(); ++i) {
            auto slot = section.find(kSlots[i]);
            if (slot == section.end() || !slot->is_object() || slotIds[i].empty()) continue;
            bool slotEnabled = false;
            sdkjson::Read(*slot, "enabled", slotEnabled);
            // A skipped slot leaves no gap: with b switched off, a and c end up at positions 0 and
            // 1.
            if (!slotEnabled) continue;
            PostbidResolvedUnit unit;
            // Members the slot leaves out read as 0, as the section's format has it.
            unit.Order = 0;
            // Replaces the struct's default of 1.0, as the next line does for its 1, so both must
            // come before the reads below.
            unit.Multiplier = 0.0;
            unit.MaxRetry = 0;
            sdkjson::Read(*slot, "order", unit.Order);
            sdkjson::Read(*slot, "multiplier", unit.Multiplier);
            sdkjson::Read(*slot, "max_retry", unit.MaxRetry);
            sdkjson::Read(*slot, "max_consecutive_fail_cycles", unit.MaxConsecutiveFailCycles);
            sdkjson::Read(*slot, "min_multiplier", unit.MinMultiplier);
            sdkjson::Read(*slot, "max_multiplier", unit.MaxMultiplier);
            sdkjson::Read(*slot, "step_up", unit.StepUp);
            sdkjson::Read(*slot, "step_down", unit.StepDown);
            unit.AdUnitId = slotIds[i];
            unit.PostbidAdUnitName = chainKey + "_" + kSlots[i];
            chain.Units.push_back(std::move(unit));
        }
        if (chain.Units.empty()) return std::nullopt;
        chain.Enabled = true;
        sdkjson::Read(section, "disable_unit_after_consecutive_fail_cycles",
                      chain.DisableUnitAfterConsecutiveFailCycles);
        sdkjson::Read(section, "persist_dynamic_multiplier", chain.PersistDynamicMultiplier);
        sdkjson::Read(section, "fail_apply_next_cycle", chain.FailApplyNextCycle);
        sdkjson::Read(section, "mid_mult_retries", chain.MidMultRetries);
        return chain;
    } catch (const nlohmann::json::exception& e) {
        // One value that throws while being read drops the whole chain, including units already
        // collected.
        TarvelonLog::LogError(kTag, "Invalid " + chainKey + " section: " + e.what());
        return std::nullopt;
    }
}
