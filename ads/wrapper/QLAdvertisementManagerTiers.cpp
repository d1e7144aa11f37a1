// The bid-floor tier flow of the ad wrapper: each full-screen format loads
// its high, mid and normal tier units one after the other and shows the best
// one loaded.
#include <array>
#include <utility>

#include "ads/wrapper/QLAdvertisementManager.h"
#include "ads/wrapper/QuilloAdIds.h"
#include "sdk/Params.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonLog.h"

namespace {

constexpr const char* kTierTag = "Bidfloor test: ";
constexpr const char* kEventsTag = "QLADS-EVENTS";

}  // namespace

// Rebuilt from the members at each call, so callers follow whatever ids are set at that moment.
// The order high, mid, normal is the order of preference the loops below rely on.
QLAdvertisementManager::TierIds QLAdvertisementManager::Tiers(bool rewarded) const {
    if (rewarded)
        return {_rewardedVideoHighAdUnit, _rewardedVideoMidAdUnit, _rewardedVideoNormalAdUnit};
    return {_interstitialHighAdUnit, _interstitialMidAdUnit, _interstitialNormalAdUnit};
}

// An id that was never registered counts as not loaded. The lookup uses find and not operator[],
// which would insert the id and make a later RegisterAdUnits take it for a duplicate.
bool QLAdvertisementManager::IsMarkedLoaded(bool rewarded, const std::string& id) const {
    const auto& status = rewarded ? _rewardedAdUnitIdStatus : _interstitialAdUnitIdStatus;
    auto it = status.find(id);
    return it != status.end() && it->second;
}

// The test flow needs all six ids: a single empty one switches it off for both formats. Either
// outcome is sent as an event, and the missing names go with the second one. With only the two mid
// ids empty, missing_ids is "TestInterstitialMidAdUnitAndroid,TestRewardedMidAdUnitAndroid".
void QLAdvertisementManager::CheckBidFloorTestIds(const QuilloAdIds& ids) {
    if (!_isBidFloorTestFlowEnabled) return;
    const std::array<std::pair<const char*, const std::string*>, 6> testIds{{
        {"TestInterstitialHighAdUnitAndroid", &ids.TestInterstitialHighAdUnitAndroid},
        {"TestInterstitialMidAdUnitAndroid", &ids.TestInterstitialMidAdUnitAndroid},
        {"TestInterstitialNormalAdUnitAndroid", &ids.TestInterstitialNormalAdUnitAndroid},
        {"TestRewardedHighAdUnitAndroid", &ids.TestRewardedHighAdUnitAndroid},
        {"TestRewardedMidAdUnitAndroid", &ids.TestRewardedMidAdUnitAndroid},
        {"TestRewardedNormalAdUnitAndroid", &ids.TestRewardedNormalAdUnitAndroid},
    }};
    std::string missing;
    for (const auto& [name, id] : testIds)
        if (id->empty()) missing += std::string(name) + ",";
    if (missing.empty()) {
        Tarvelon::Event("bidfloor_test_flow_enabled", -1);
        return;
    }
    // Drops the comma after the last name. The early return above guarantees a non-empty string,
    // which pop_back requires.
    missing.pop_back();
    TarvelonLog::Log("BIDFLOOR", "Bid floor test flow disabled due to missing IDs: " + missing);
    Params params = Params::New();
    params.Set("missing_ids", missing);
    Tarvelon::Event("bidfloor_test_flow_disabled", -1, params);
    // With the flag cleared, a further call returns at once and does not report again.
    _isBidFloorTestFlowEnabled = false;
}

void QLAdvertisementManager::ExcludeBidFloorUnits() {
    if (!_isBidFloorEnabled) return;
    // Both formats write the same global key; the mediation SDK keeps the last.
    for (bool rewarded : {false, true}) {
        // A format whose tiers are not usable writes nothing, so the value of the other format
        // stays in place.
        const TierIds tiers = Tiers(rewarded);
        if (tiers.Usable())
            Sdk().SetExtraParameter("disable_b2b_ad_unit_ids",
                                    tiers.high + "," + tiers.mid + "," + tiers.normal);
    }
}

// Fills the status map with the units this format may load, each starting as not loaded. An active
// post-bid chain takes precedence: its units are registered and the tiers are left out altogether.
// Without a chain, the tiers are registered only when bid floors are enabled and the tier ids are
// usable.
void QLAdvertisementManager::RegisterAdUnits(bool rewarded) {
    const std::string error = rewarded ? "Error adding rewarded ad unit IDs: "
                                       : "Error adding interstitial ad unit IDs: ";
    auto disableAutoRetries = [this, rewarded](const std::string& id) {
        if (rewarded)
            Sdk().SetRewardedAdExtraParameter(id, "disable_auto_retries", "true");
        else
            Sdk().SetInterstitialExtraParameter(id, "disable_auto_retries", "true");
    };
    auto& status = UnitStatus(rewarded);
    // emplace leaves an existing entry alone, so a duplicate id is logged and keeps the loaded
    // mark it already has. The result tells the caller whether the id was new.
    auto add = [&](const std::string& id) {
        if (status.emplace(id, false).second) return true;
        TarvelonLog::LogError(kEventsTag, error + "ad unit id already registered: " + id);
        return false;
    };
    if (PostBidAdUnitManager* chain = ActiveChain(rewarded)) {
        // Units without an id are skipped. A duplicate is logged but does not end the loop, unlike
        // in the tier path below.
        for (const PostBidAdUnitState& unit : chain->Config.Units) {
            if (unit.Id.empty()) continue;
            disableAutoRetries(unit.Id);
            add(unit.Id);
        }
        return;
    }
    const TierIds tiers = Tiers(rewarded);
    if (!_isBidFloorEnabled || !tiers.Usable()) return;
    // Retries are switched off for all three tiers before any is registered, so this holds even if
    // registration stops early. If high and mid share an id, high is added, mid is refused and
    // normal is not added.
    for (const std::string* id : {&tiers.high, &tiers.mid, &tiers.normal}) disableAutoRetries(*id);
    for (const std::string* id : {&tiers.high, &tiers.mid, &tiers.normal})
        if (!add(*id)) break;
}

// One step of the sequential load: a loaded high tier requests mid, a loaded mid tier requests
// normal, and a loaded normal tier ends the sequence. The unit is marked loaded before the next
// request goes out, so it already counts as available while the next tier loads.
void QLAdvertisementManager::TierLoaded(bool rewarded, const std::string& id) {
    const std::string event = rewarded ? "OnRewardedVideoLoadedEvent" : "OnInterstitialLoadedEvent";
    TarvelonLog::Log(kTierTag, event + " ad unit id : " + id);
    MarkLoaded(rewarded, id, true);
    const TierIds tiers = Tiers(rewarded);
    if (id == tiers.high) {
        TarvelonLog::Log(kTierTag, event + " high.. request mid");
        RequestUnit(rewarded, tiers.mid);
    } else if (id == tiers.mid) {
        TarvelonLog::Log(kTierTag, event + " mid.. request norm");
        RequestUnit(rewarded, tiers.normal);
    }
}

// Goes by the status map for both formats and returns nothing when no tier is marked, whereas
// TierToShow falls back to normal.
std::optional<std::string> QLAdvertisementManager::FirstMarkedTier(bool rewarded) const {
    const TierIds tiers = Tiers(rewarded);
    for (const std::string* id : {&tiers.high, &tiers.mid, &tiers.normal})
        if (IsMarkedLoaded(rewarded, *id)) return *id;
    return std::nullopt;
}

// Picks the best tier for the show call. Only high and mid are tested; normal is returned without
// a check, so a returned id does not prove that an ad is ready.
std::string QLAdvertisementManager::TierToShow(bool rewarded) {
    const TierIds tiers = Tiers(rewarded);
    const std::string prefix = rewarded ? "showRewardedVideo, " : "showInterstitial, ";
    // Interstitials trust the status map, rewarded ads ask the mediation SDK.
    auto usable = [&](const std::string& id) {
        return rewarded ? IsUnitReady(true, id) : IsMarkedLoaded(false, id);
    };
    if (usable(tiers.high)) {
        TarvelonLog::Log(kTierTag, prefix + "high");
        return tiers.high;
    }
    if (usable(tiers.mid)) {
        TarvelonLog::Log(kTierTag, prefix + "mid");
        return tiers.mid;
    }
    TarvelonLog::Log(kTierTag, prefix + "normal");
    return tiers.normal;
}
