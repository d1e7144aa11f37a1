// The ad wrapper drives each full-screen format's post-bid chain from the
// mediation SDK's callbacks: a load requests the next, more demanding unit;
// a failed load retries or falls back to the previous unit; a show takes the
// best ready unit and a close refills the chain from the unit shown.
#include "ads/wrapper/AdLogText.h"
#include "ads/wrapper/QLAdvertisementManager.h"
#include "ads/wrapper/QuilloAdIds.h"
#include "platform/Ref.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"

namespace {

// Both formats share these handlers through a rewarded flag, so a change here affects rewarded and
// interstitial alike. The load, failure, close and display-failure handlers each look up the
// chain, update its state and start at most one new request or show, whose callback carries the
// chain on. A PendingShow travels between them: a display failure without a fallback sets it, a
// failed load may move it to the previous unit, and the matching load consumes it. These four
// handlers dereference ActiveChain unchecked, so call them only while it returns a chain.
constexpr const char* kTag = "POSTBID";

std::string Index(const PostBidAdUnitState& unit) {
    return std::to_string(unit.Index);
}

}  // namespace

// A chain that exists but has PostBidEnabled off counts as absent, so one null check covers both
// cases. The wrapper keeps ownership and ResolvePostbidChains destroys the manager, so don't hold
// the pointer across that call.
PostBidAdUnitManager* QLAdvertisementManager::ActiveChain(bool rewarded) const {
    PostBidAdUnitManager* chain =
        rewarded ? _rewardedPostBidManager.get() : _interstitialPostBidManager.get();
    return chain != nullptr && chain->Config.PostBidEnabled ? chain : nullptr;
}

void QLAdvertisementManager::ResolvePostbidChains(const QuilloAdIds& ids) {
    const AdConfig* adConfig = nullptr;
    if (const TarvelonCore* core = TarvelonCore::Instance())
        adConfig = &core->openResponse.ad_config;
    for (bool rewarded : {false, true}) {
        std::unique_ptr<PostBidAdUnitManager>& manager =
            rewarded ? _rewardedPostBidManager : _interstitialPostBidManager;
        // Resetting before the checks means that a missing core or an unusable config leaves this
        // format with no chain, not with the one from an earlier call.
        manager.reset();
        if (adConfig == nullptr) continue;
        const std::string key = rewarded ? "postbid_rewarded" : "postbid_interstitial";
        const std::array<std::string, 3> slots =
            rewarded ? std::array<std::string, 3>{ids.PostbidRewardedAndroidAdunitA,
                                                  ids.PostbidRewardedAndroidAdunitB,
                                                  ids.PostbidRewardedAndroidAdunitC}
                     : std::array<std::string, 3>{ids.PostbidInterstitialAndroidAdunitA,
                                                  ids.PostbidInterstitialAndroidAdunitB,
                                                  ids.PostbidInterstitialAndroidAdunitC};
        const auto chain = PostbidResolvedChain::TryFromAdChain(
            rewarded ? adConfig->postbid_rewarded : adConfig->postbid_interstitial, key, slots);
        if (!chain) continue;
        // The manager lives no longer than the wrapper; the handle guards a late call.
        engine::Ref<QLAdvertisementManager> self = this;
        // The format is captured because both managers take the same callback signature, while the
        // SDK has a separate parameter setter for each format.
        manager = PostBidAdUnitManager::Create(
            *chain, [self, rewarded](const std::string& id, const std::string& parameter,
                                     const std::string& value) {
                QLAdvertisementManager* live = self.Get();
                if (live == nullptr) return;
                if (rewarded)
                    live->Sdk().SetRewardedAdExtraParameter(id, parameter, value);
                else
                    live->Sdk().SetInterstitialExtraParameter(id, parameter, value);
                TarvelonLog::Log(kTag,
                                 std::string(rewarded ? "Applied rewarded eCPM floor: unit "
                                                      : "Applied interstitial eCPM floor: unit ") +
                                     id + " : " + value + "$");
            });
    }
}

bool QLAdvertisementManager::IsUnitReady(bool rewarded, const std::string& id) {
    return rewarded ? Sdk().IsRewardedAdReady(id) : Sdk().IsInterstitialReady(id);
}

// Goes through the format's own request method, whereas LoadUnit calls the SDK load itself.
// Retries, next units, fallbacks and refills in this file all use this path.
void QLAdvertisementManager::RequestUnit(bool rewarded, const std::string& id) {
    if (rewarded)
        RequestRewardedAd(id);
    else
        RequestInterstitial(id);
}

void QLAdvertisementManager::ShowUnit(bool rewarded, const std::string& id) {
    if (rewarded)
        Sdk().ShowRewardedAd(id, "", "");
    else
        Sdk().ShowInterstitial(id, "", "");
}

// With an active chain the SDK load is handed over as a callback, so the chain controls the load
// and its eCPM floor. Without one the unit loads at once and no floor is involved.
void QLAdvertisementManager::LoadUnit(bool rewarded, const std::string& id) {
    auto load = [this, rewarded](const std::string& unit) {
        if (rewarded)
            Sdk().LoadRewardedAd(unit);
        else
            Sdk().LoadInterstitial(unit);
    };
    if (PostBidAdUnitManager* chain = ActiveChain(rewarded))
        chain->LoadWithEcpmFloor(id, load);
    else
        load(id);
}

// Tries the chain's priority order first and accepts any ready unit second. Null means that no
// chain is active or that neither lookup found a unit. Readiness is asked of the SDK through the
// predicate, not read from the marks set by MarkLoaded.
PostBidAdUnitState* QLAdvertisementManager::ReadyChainUnit(bool rewarded) {
    PostBidAdUnitManager* chain = ActiveChain(rewarded);
    if (chain == nullptr) return nullptr;
    auto ready = [this, rewarded](const std::string& id) { return IsUnitReady(rewarded, id); };
    if (PostBidAdUnitState* unit = chain->GetHighestPriorityReadyUnit(ready)) return unit;
    return chain->GetAnyReadyUnit(ready);
}

void QLAdvertisementManager::ApplyPostbid(Ilrd& record, bool rewarded, const std::string& id,
                                          std::optional<double> multiplier, bool withFloor) {
    if (PostBidAdUnitManager* chain = ActiveChain(rewarded))
        chain->ApplyPostbidIlrd(record, id, multiplier, withFloor);
}

void QLAdvertisementManager::ApplyPostbidLoadFailure(Ilrd& record, bool rewarded,
                                                     const std::string& id) {
    PostBidAdUnitManager* chain = ActiveChain(rewarded);
    if (chain == nullptr) return;
    chain->ApplyPostbidIlrd(record, id, std::nullopt, true);
    const PostBidAdUnitState* unit = chain->GetUnit(id);
    // Fail counts are written only for a unit that the chain knows and that has a post-bid name;
    // otherwise the record keeps its earlier values.
    if (unit == nullptr || unit->PostbidAdUnitName.empty()) return;
    // Reports one more than the stored count so that the present failure is included: a stored 2
    // goes out as 3. The unit itself is not changed here; PostbidAfterLoadFailure adds the cycle
    // once the retries are used up.
    record.consecutiveFailCycles = unit->ConsecutiveFailCycles + 1;
    record.maxConsecutiveFailCycles = unit->MaxConsecutiveFailCycles;
}

void QLAdvertisementManager::PostbidLoaded(bool rewarded, const std::string& id, double ecpm,
                                           std::optional<double>& multiplierAtLoad) {
    PostBidAdUnitManager& chain = *ActiveChain(rewarded);
    MarkLoaded(rewarded, id, true);
    PendingShow& pending = Pending(rewarded);
    // Both conditions matter: a show pending for unit 0 must not be triggered by a load of unit 1
    // that was already under way.
    const bool showNow = pending.afterFail && pending.unitId == id;
    if (showNow) {
        // Cleared before the show, so a later load of the same unit cannot show it a second time.
        pending = {};
        TarvelonLog::Log(kTag, std::string(rewarded ? "Rewarded" : "Interstitial") +
                                   " pending show: unit " + id + " loaded. Showing now");
        ShowUnit(rewarded, id);
    }
    PostBidAdUnitState* unit = chain.GetUnit(id);
    if (unit != nullptr) {
        // Read before UpdateLastEcpm, so the caller gets the multiplier as it stood when the load
        // came back. The output stays untouched when the multiplier is not dynamic or not
        // positive.
        if (PostBidAdUnitManager::IsDynamicMultiplierEnabled(*unit) &&
            PostBidAdUnitManager::PositiveMultiplier(unit->FloorMultiplier) > 0.0)
            multiplierAtLoad = PostBidAdUnitManager::PositiveMultiplier(unit->FloorMultiplier);
        const PostBidAdUnitState* previous = chain.GetPreviousUnit(*unit);
        // An eCPM that does not beat the previous unit is only logged. It is still stored below
        // and the chain still moves on.
        if (!chain.IsEcpmValid(*unit, ecpm) && previous != nullptr)
            TarvelonLog::Log(kTag, std::string(rewarded ? "Rewarded eCPM dropped. unit["
                                                        : "eCPM dropped. unit[") +
                                       Index(*unit) + "] " + FixedText(ecpm, 2) + " <= prev " +
                                       FixedText(previous->LastECPM, 2));
        chain.UpdateLastEcpm(*unit, ecpm);
    }
    // A unit going straight to the screen ends the step here: no next unit is requested and the
    // cycle is not reset. PostbidClosed refills the chain afterwards.
    if (showNow) {
        if (!rewarded) _isInterstitialReady = true;
        return;
    }
    if (unit == nullptr) return;
    if (PostBidAdUnitState* next = chain.GetNextUnit(*unit)) {
        // A disabled next unit ends the climb as if the chain had no further unit: control falls
        // through to the ready flag and the cycle reset below.
        if (chain.IsUnitDisabledDueToConsecutiveFails(*next)) {
            TarvelonLog::Log(
                kTag, std::string(rewarded ? "Rewarded loaded unit[" : "Loaded unit[") +
                          Index(*unit) + "] " + unit->Id + ". Next unit[" + Index(*next) + "] " +
                          next->Id + " disabled (consecutive fails). Not requesting");
        } else {
            if (rewarded)
                TarvelonLog::Log(
                    kTag, "Requesting next rewarded unit: [" + Index(*next) + "] " + next->Id);
            else
                TarvelonLog::Log(kTag, "Loaded unit[" + Index(*unit) + "] " + unit->Id +
                                           ". Requesting next unit[" + Index(*next) + "] " +
                                           next->Id);
            // The id is copied so that the request does not hold a reference into the chain's own
            // unit state.
            const std::string nextId = next->Id;
            RequestUnit(rewarded, nextId);
            return;
        }
    }
    // Reached only when no further unit was requested, so during a climb the interstitial flag is
    // raised at the last step, not after each load.
    if (!rewarded) _isInterstitialReady = true;
    chain.ResetCycle();
}

void QLAdvertisementManager::PostbidAfterLoadFailure(bool rewarded, const std::string& id) {
    PostBidAdUnitManager& chain = *ActiveChain(rewarded);
    PostBidAdUnitState* unit = chain.GetUnit(id);
    if (unit == nullptr) {
        // An id outside the chain restarts it from the first unit. The readiness check that can
        // skip this request applies to rewarded only.
        const PostBidAdUnitState* start = chain.GetFirstUnit();
        if (start == nullptr || (rewarded && IsUnitReady(true, start->Id))) return;
        const std::string startId = start->Id;
        RequestUnit(rewarded, startId);
        return;
    }
    const std::string which = rewarded ? "rewarded unit" : "unit";
    // A retry leaves any pending show in place, so a later successful load of this unit still
    // shows it.
    if (chain.HasRetryAttemptsLeft(*unit)) {
        TarvelonLog::Log(kTag, "Retrying " + which + " [" + Index(*unit) + "] " + unit->Id +
                                   " (retry=" + std::to_string(unit->RetryAttempts) + ")");
        RequestUnit(rewarded, id);
        return;
    }
    // From here the unit is given up for this cycle. Retries start again from zero next time, and
    // the added fail cycle counts towards the limit that PostbidLoaded checks before it requests
    // this unit again.
    unit->RetryAttempts = 0;
    MarkLoaded(rewarded, id, false);
    chain.AddConsecutiveFailCycle(*unit);
    const std::string end = rewarded ? "" : ".";
    // Steps back one unit. If unit 2 fails for good and unit 1 is ready, unit 1 is shown when a
    // show is pending and otherwise just kept; if unit 1 is not ready, it is requested. The first
    // unit has no previous one, so nothing is requested here.
    if (const PostBidAdUnitState* previous = chain.GetPreviousUnit(*unit)) {
        const std::string previousId = previous->Id;
        PendingShow& pending = Pending(rewarded);
        if (IsUnitReady(rewarded, previousId)) {
            if (pending.afterFail) {
                TarvelonLog::Log(kTag, "Retry failed for " + which + "[" + Index(*unit) +
                                           "]. Previous unit[" + Index(*previous) +
                                           "] ready. Showing now" + end);
                pending = {};
                ShowUnit(rewarded, previousId);
            } else {
                TarvelonLog::Log(kTag, "Retry failed for " + which + "[" + Index(*unit) +
                                           "]. Previous unit already ready; no request");
            }
        } else {
            TarvelonLog::Log(kTag, "Retry failed for " + which + "[" + Index(*unit) +
                                       "]. Requesting previous unit[" + Index(*previous) +
                                       "] (not ready)");
            // The pending show has to follow the request, because PostbidLoaded compares its unit
            // id with the id that loaded.
            if (pending.afterFail) pending.unitId = previousId;
            RequestUnit(rewarded, previousId);
        }
    }
    chain.ResetCycle();
}

void QLAdvertisementManager::PostbidClosed(bool rewarded, const std::string& id) {
    PostBidAdUnitManager& chain = *ActiveChain(rewarded);
    chain.SetCycleStartUnit(id);
    MarkLoaded(rewarded, id, false);
    // Searches upwards from the unit just shown and requests only the first one that is not ready,
    // since its load leads on to the next. With a start index of 1, unit 0 is not looked at. A
    // negative start index is treated as 0, which also keeps the cast to an unsigned type valid.
    for (std::size_t i = static_cast<std::size_t>(std::max(chain.cycleStartIndex, 0));
         i < chain.Config.Units.size(); ++i) {
        const PostBidAdUnitState& unit = chain.Config.Units[i];
        if (IsUnitReady(rewarded, unit.Id)) continue;
        TarvelonLog::Log(kTag, std::string(rewarded ? "Rewarded closed. Requesting unit["
                                                    : "Interstitial dismissed. Requesting unit[") +
                                   Index(unit) + "]" +
                                   (rewarded ? " to refill (from cycle start)" : ""));
        const std::string unitId = unit.Id;
        RequestUnit(rewarded, unitId);
        return;
    }
}

// Looks for a ready unit below the failed one, then for a unit to request, and last starts a
// delayed request. Returns true after a fallback show; once a request with a pending show is made,
// the result is true for rewarded and false for interstitial.
bool QLAdvertisementManager::PostbidDisplayFailed(bool rewarded, const std::string& id) {
    PostBidAdUnitManager& chain = *ActiveChain(rewarded);
    MarkLoaded(rewarded, id, false);
    if (!rewarded) _isInterstitialReady = false;
    PostBidAdUnitState* failed = chain.GetUnit(id);
    if (failed == nullptr) return false;
    const bool replacement = !rewarded && ReplacementCaseFor(id) == ReplacementCase::InFlight;
    // If unit 2 failed, unit 1 is tried before unit 0, so the fallback is the nearest ready unit
    // below. For unit 0 the loop does not run.
    for (int i = failed->Index - 1; i >= 0; --i) {
        const PostBidAdUnitState& lower = chain.Config.Units[static_cast<std::size_t>(i)];
        if (!IsUnitReady(rewarded, lower.Id)) continue;
        // A cheaper interstitial may no longer justify replacing the rewarded ad, so eligibility
        // is judged again for this unit. The first refusal ends the search, and control goes on to
        // the request loop.
        if (replacement && !ReplacementReason(lower.Id)) {
            TarvelonLog::Log(
                "RW-REPLACEMENT",
                "Fallback unit[" + Index(lower) + "] not eligible for replacement. Stopping chain");
            break;
        }
        TarvelonLog::Log(kTag, std::string(rewarded ? "Rewarded" : "Interstitial") +
                                   " show fail for unit[" + Index(*failed) +
                                   "]. Fallback to unit[" + Index(lower) + "]");
        const std::string lowerId = lower.Id;
        if (replacement) {
            // Both ids must move to the fallback unit before it is shown, because
            // ReplacementCaseFor and the revenue report recognise the replacement by unit id.
            _replacementRequestedUnitId = lowerId;
            if (_activeReplacementImpression) _activeReplacementImpression->adUnitId = lowerId;
        }
        ShowUnit(rewarded, lowerId);
        return true;
    }
    for (const PostBidAdUnitState& unit : chain.Config.Units) {
        if (IsUnitReady(rewarded, unit.Id)) continue;
        // Set before the request so that the load callback already finds the pending show. The
        // search starts at unit 0 and may pick the failed unit itself.
        Pending(rewarded) = {true, unit.Id};
        TarvelonLog::Log(kTag, std::string(rewarded ? "Rewarded" : "Interstitial") +
                                   " show fail, no fallback. Requesting unit[" + Index(unit) + "]");
        const std::string unitId = unit.Id;
        RequestUnit(rewarded, unitId);
        return rewarded;
    }
    // Reached when the SDK reports every unit ready and yet none could be used as a fallback.
    if (rewarded)
        StartCoroutine(RequestRewardedAgain(failed->Id));
    else
        StartCoroutine(RequestInterstitialAgain(failed->Id));
    return false;
}
