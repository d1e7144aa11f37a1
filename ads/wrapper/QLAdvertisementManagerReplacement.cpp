// The ad wrapper may answer a rewarded request with a loaded interstitial:
// when it pays clearly more than the ready rewarded ad ("ecpm"), or when no
// rewarded ad is ready at all ("no_fill", guarded by the recent rewarded
// eCPMs). The player still gets the reward when the interstitial closes.
#include <cmath>
#include <cstdio>

#include "ads/wrapper/AdLogText.h"
#include "ads/wrapper/AdRemoteKeys.h"
#include "ads/wrapper/QLAdvertisementManager.h"
#include "platform/Clock.h"
#include "platform/Time.h"
#include "sdk/Params.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonLog.h"
#include "sdk/events/QuilloEventUtils.h"

namespace {

// Picks the interstitial, decides whether it may stand in for a rewarded ad, and follows that show
// to its reward or its fallback. TryStartReplacement stores the in-flight flag, the requested unit
// and an impression record before it shows anything, and ReplacementCaseFor uses them to match
// later callbacks by unit id. The in-flight marks are cleared when the replacement finishes, while
// the impression record stays, so later reports can still be tied to the replacement.
constexpr const char* kTag = "RW-REPLACEMENT";

}  // namespace

bool QLAdvertisementManager::IsValidEcpm(double ecpm) {
    return RecentShownEcpms::IsValid(ecpm);
}

// An unknown unit yields 0.0, which ReplacementReason treats as no price, so it can never win the
// eCPM comparison.
double QLAdvertisementManager::LoadedEcpm(const std::string& id) const {
    auto it = _loadedEcpmByAdUnit.find(id);
    return it == _loadedEcpmByAdUnit.end() ? 0.0 : it->second;
}

// The first active flow decides alone: a chain with nothing ready returns empty and does not fall
// through to the tiers or the single unit. Tiers are asked in the order high, mid, normal.
std::optional<std::string> QLAdvertisementManager::RewardedUnitToShow() {
    if (ActiveChain(true)) {
        if (const PostBidAdUnitState* unit = ReadyChainUnit(true)) return unit->Id;
        return std::nullopt;
    }
    if (TierFlowOn(true)) {
        const TierIds tiers = Tiers(true);
        for (const std::string* id : {&tiers.high, &tiers.mid, &tiers.normal})
            if (IsUnitReady(true, *id)) return *id;
        return std::nullopt;
    }
    if (IsUnitReady(true, _rewardedVideoAdUnit)) return _rewardedVideoAdUnit;
    return std::nullopt;
}

std::optional<std::string> QLAdvertisementManager::InterstitialUnitToShow() {
    if (ActiveChain(false)) {
        if (const PostBidAdUnitState* unit = ReadyChainUnit(false)) return unit->Id;
        return std::nullopt;
    }
    if (TierFlowOn(false)) {
        const TierIds tiers = Tiers(false);
        // High and mid need both the loaded mark and the SDK's word, while the normal tier below
        // needs only the SDK's.
        for (const std::string* id : {&tiers.high, &tiers.mid})
            if (IsMarkedLoaded(false, *id) && IsUnitReady(false, *id)) return *id;
        if (IsUnitReady(false, tiers.normal)) return tiers.normal;
        return std::nullopt;
    }
    if (IsUnitReady(false, _interstitialAdUnit)) return _interstitialAdUnit;
    return std::nullopt;
}

bool QLAdvertisementManager::AnyRewardedUnitReady() {
    if (ActiveChain(true)) return ReadyChainUnit(true) != nullptr;
    // In the tier flow this asks about one unit only, the first marked tier or else normal,
    // whereas RewardedUnitToShow asks about all three.
    if (TierFlowOn(true))
        return IsUnitReady(true, FirstMarkedTier(true).value_or(Tiers(true).normal));
    return IsUnitReady(true, _rewardedVideoAdUnit);
}

// Holds back a cheap interstitial while recent rewarded ads paid well. With a guard of 0.5 and an
// average of 10.00, an interstitial at 5.00 is blocked and one at 5.01 passes. It also passes when
// the guard is 0, there is no average, its own eCPM is not valid, or the timeout has run out.
bool QLAdvertisementManager::NoFillGuardPasses(const std::string& interstitial) {
    const double guard = ReadRemote(AdRemoteKeys::RewardedReplacementNoFillEcpmMultiplier);
    const int timeout = ReadRemote(AdRemoteKeys::RewardedReplacementNoFillTimeoutSeconds);
    const double drought = engine::Time::realtimeSinceStartup - _lastRewardedPresenceAt;
    // A timeout of 0 or less switches the time limit off. Otherwise the guard gives way once no
    // rewarded ad has been present for that many seconds.
    const bool timedOut = timeout > 0 && drought >= timeout;
    const double ecpm = LoadedEcpm(interstitial);
    const double average = recentEcpms_.RecentRewardedAverage();
    const bool blocked =
        guard > 0.0 && !timedOut && IsValidEcpm(ecpm) && average > 0.0 && ecpm <= guard * average;
    if (!blocked) {
        _noFillGuardBlockReported = false;
        return true;
    }
    // Logs and reports once per blocked stretch; a pass rearms it. The flag is shared by all
    // callers, so an availability query can use up the report before a show attempt is made.
    if (!_noFillGuardBlockReported) {
        _noFillGuardBlockReported = true;
        TarvelonLog::Log(kTag, "No-fill replacement blocked by ecpm guard. inter " +
                                   FixedText(ecpm, 2) + " <= rewarded avg " +
                                   FixedText(average, 2) + " x " + FixedText(guard, 2));
        Params params = Params::New();
        params.Set("ad_unit_id", interstitial);
        params.Set("inter_ecpm", ecpm);
        params.Set("recent_rw_ecpm_avg", average);
        params.Set("guard_multiplier", guard);
        params.Set("drought_seconds", static_cast<std::int32_t>(std::floor(drought)));
        Tarvelon::Event("rw_replacement_no_fill_guard_blocked", -1, params);
    }
    return false;
}

std::optional<std::string> QLAdvertisementManager::ReplacementReason(
    const std::string& interstitial) {
    const std::optional<std::string> rewarded = RewardedUnitToShow();
    // With no rewarded ad ready, only the no-fill switch and guard count. The eCPM switch and
    // multiplier are not read on this path.
    if (!rewarded) {
        if (!ReadRemote(AdRemoteKeys::RewardedReplacementNoFillEnabled) ||
            !NoFillGuardPasses(interstitial))
            return std::nullopt;
        TarvelonLog::Log(kTag,
                         "No rewarded ready. Interstitial eligible as no-fill replacement, unit: " +
                             interstitial);
        return "no_fill";
    }
    if (!ReadRemote(AdRemoteKeys::RewardedReplacementEnabled)) return std::nullopt;
    const double multiplier = ReadRemote(AdRemoteKeys::RewardedReplacementEcpmMultiplier);
    const double interEcpm = LoadedEcpm(interstitial);
    const double rewardedEcpm = LoadedEcpm(*rewarded);
    // All comparisons are strict: with a multiplier of 1.5 and a rewarded eCPM of 4.00 the
    // interstitial must exceed 6.00, and exactly 6.00 is refused. The negated form also refuses
    // NaN, which a plain "<=" test would let through.
    if (!(interEcpm > 0.0) || !(rewardedEcpm > 0.0) || !(interEcpm > multiplier * rewardedEcpm))
        return std::nullopt;
    TarvelonLog::Log(kTag, "Replacement eligible. inter " + FixedText(interEcpm, 2) +
                               " > rewarded " + FixedText(rewardedEcpm, 2) + " x " +
                               FixedText(multiplier, 2));
    return "ecpm";
}

// Does not check whether a rewarded ad is ready, so true means only that an interstitial could
// fill the gap if there is one.
bool QLAdvertisementManager::IsNoFillReplacementAvailable() {
    if (!ReadRemote(AdRemoteKeys::RewardedReplacementNoFillEnabled)) return false;
    const std::optional<std::string> interstitial = InterstitialUnitToShow();
    return interstitial && NoFillGuardPasses(*interstitial);
}

bool QLAdvertisementManager::TryStartReplacement() {
    if (!ReadRemote(AdRemoteKeys::RewardedReplacementEnabled) &&
        !ReadRemote(AdRemoteKeys::RewardedReplacementNoFillEnabled))
        return false;
    const std::optional<std::string> interstitial = InterstitialUnitToShow();
    if (!interstitial) return false;
    const bool rewardedReady = RewardedUnitToShow().has_value();
    const std::optional<std::string> reason = ReplacementReason(*interstitial);
    if (!reason) return false;
    // All replacement state is set before the SDK call, so that a callback from the show already
    // finds it. The impression record takes the rewarded ad's id and placement now, because
    // FinishReplacement later swaps that ad for a fresh one.
    _isRewardedReplacementInFlight = true;
    _replacementRequestedUnitId = *interstitial;
    _activeReplacementImpression = ReplacementImpression{*interstitial,
                                                         _quilloRewardedAd.adUuid,
                                                         _quilloRewardedAd._category,
                                                         _quilloRewardedAd._source,
                                                         _quilloRewardedAd._item,
                                                         rewardedReady ? "ecpm" : "no_fill"};
    TarvelonLog::Log(kTag,
                     "showRewardedVideo showing interstitial instead, unit: " + *interstitial);
    Sdk().ShowInterstitial(*interstitial, "", "");
    return true;
}

QLAdvertisementManager::ReplacementCase QLAdvertisementManager::ReplacementCaseFor(
    const std::string& id) const {
    // While a replacement is in flight only the requested unit matches; any other id is None, even
    // if the impression record names it. Afterwards the record alone decides and gives Impression.
    if (_isRewardedReplacementInFlight)
        return _replacementRequestedUnitId == id ? ReplacementCase::InFlight
                                                 : ReplacementCase::None;
    if (_activeReplacementImpression && _activeReplacementImpression->adUnitId == id)
        return ReplacementCase::Impression;
    return ReplacementCase::None;
}

void QLAdvertisementManager::ApplyReplacement(Ilrd& record) const {
    record.isRewardedReplacement = true;
    if (_activeReplacementImpression)
        record.replacementReason = _activeReplacementImpression->reason;
}

// Leaves _activeReplacementImpression in place, which is what lets ReplacementCaseFor still answer
// Impression for this unit.
void QLAdvertisementManager::ClearReplacementInFlight() {
    _isRewardedReplacementInFlight = false;
    _replacementRequestedUnitId.clear();
}

// Treats the closed interstitial as a watched rewarded ad. The in-flight marks, display rules and
// ad record are settled first, so event handlers see the finished state, and the reward event goes
// out before the closed event.
void QLAdvertisementManager::FinishReplacement(const engine::MediationAdInfo& adInfo) {
    ClearReplacementInFlight();
    NoteRewardedDisplayForRules();
    _quilloRewardedAd = QuilloRewardedAd::RefreshAd();
    QuilloEventUtils::GetInstance().SendRewardedEvents();
    _isRewardAvailable = true;
    OnQuilloAdsRewardedVideoReceivedRewardEvent.Invoke(adInfo.networkName);
    QuilloRewardedAd shown = _quilloRewardedAd;
    CheckReward(shown);
    OnQuilloAdsRewardedVideoClosedEvent.Invoke();
}

void QLAdvertisementManager::FallBackAfterFailedReplacement() {
    const std::optional<std::string> rewarded = RewardedUnitToShow();
    // The failure is noted on the current record before RefreshAd replaces it. Listeners are told
    // last, when the request time and record have already been reset.
    if (!rewarded) {
        TarvelonLog::Log(kTag, "Replacement show failed. No rewarded ad to fall back to");
        _rewardedShowRequestedAt.reset();
        _quilloRewardedAd.VideoFailedToPlay();
        _quilloRewardedAd = QuilloRewardedAd::RefreshAd();
        rewardedAdResultCallback.Invoke(QLRewardedAdResult::Failed);
        OnQuilloAdsRewardedVideoFailedToPlayEvent.Invoke();
        return;
    }
    TarvelonLog::Log(kTag, "Replacement show failed. Falling back to rewarded, unit: " + *rewarded);
    // The request time restarts here, so the time spent on the failed interstitial is not counted
    // towards the rewarded show.
    _rewardedShowRequestedAt = engine::Clock::UnixMilliseconds();
    Sdk().ShowRewardedAd(*rewarded, "", "");
}

// A replacement counts as a rewarded display for the timing rules. The level mark moves only when
// rewarded ads are set to reset the interstitial level frequency.
void QLAdvertisementManager::NoteRewardedDisplayForRules() {
    _lastTimeRewardedDisplayed = engine::Time::realtimeSinceStartup;
    if (_rewardedResetsInterLevelFrequency) _lastLevelAdDisplayed = CurrentAdLevel().level;
}
