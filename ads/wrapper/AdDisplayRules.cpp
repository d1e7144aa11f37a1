/*
 * Decides whether an interstitial or a banner may be shown now and reports each decision as an
 * event. The initialisers copy the remote parameters into members and start a first-delay
 * countdown per ad type, so they must run before the checks can follow the remote values. A check
 * then tests its rules in a fixed order and stops at the first one that blocks. Display times and
 * levels come from the caller with each call; the checks read them but never update them.
 */
#include "ads/wrapper/AdDisplayRules.h"

#include <array>
#include <cstddef>

#include "ads/wrapper/AdRemoteKeys.h"
#include "sdk/Params.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"

namespace {

// Whole seconds, as the events and log lines count them.
std::int32_t Whole(double seconds) {
    // Truncates toward zero, so a cooldown with 0.4 seconds left counts as 0 and no longer blocks.
    return static_cast<std::int32_t>(seconds);
}

// The ad-free period's parameters, shared by both checks.
void AddAdFreeParameters(Params& params) {
    const TarvelonCore* core = TarvelonCore::Instance();
    // Without a core instance the days are sent as 0.
    params.Set("days_since_install",
               static_cast<std::int32_t>(core ? core->DaysSinceFirstInstall() : 0));
    params.Set("ad_free_days", ReadRemote(SdkRemoteKeys::AdFreeDays));
}

}  // namespace

const char* ToText(AdShowResult result) {
    // Indexed by the enum's value, so the order must match AdShowResult and a new result needs its
    // text here.
    static constexpr std::array<const char*, 9> texts = {
        "Allowed",         "AdFreePeriod",         "TimerCooldown",
        "LevelNotReached", "LevelFrequency",       "FirstDelayLock",
        "BannerDelayLock", "InterstitialDisabled", "BannerDisabled"};
    const auto index = static_cast<std::size_t>(result);
    return index < texts.size() ? texts[index] : "Unknown";
}

// ---- Countdown ----

void RuleCountdown::Start(std::int32_t seconds, double tickSeconds,
                          std::function<void()> onUnlocked) {
    // Stops a countdown still running before its callback and count are replaced.
    timer_.Stop();
    onUnlocked_ = std::move(onUnlocked);
    remaining_ = seconds;
    // Nothing to wait for: unlocks at once, and onUnlocked is not called on this path.
    if (seconds <= 0) {
        locked_ = false;
        return;
    }
    locked_ = true;
    // Unlocking takes one tick more than the count: from 3, three ticks bring it to 0 and the
    // fourth unlocks. The lambda holds this, so the countdown must stay in place while the timer
    // runs.
    timer_.Start(tickSeconds, [this] {
        if (remaining_.load() > 0) {
            remaining_.fetch_sub(1);
            return;
        }
        timer_.Stop();
        // Cleared before the callback, so code run from it already sees the countdown unlocked.
        locked_ = false;
        if (onUnlocked_) onUnlocked_();
    });
}

// ---- Initialisation ----

void AdDisplayRules::InitializeInterstitialRules(std::int64_t timeSpentSeconds,
                                                 double tickSeconds) {
    // Later calls change nothing: the parameters are not read again and a running delay is not
    // restarted.
    if (_rulesInitialized) return;
    _rulesInitialized = true;
    TarvelonLog::Log(InterstitialTag, "Initializing Interstitial Rules");
    _interstitialDisplayInterval = ReadRemote(AdRemoteKeys::InterstitialDisplayInterval);
    _firstLevelToDisplay = ReadRemote(AdRemoteKeys::InterstitialFirstLevelToDisplay);
    _levelFrequency = ReadRemote(AdRemoteKeys::InterstitialLevelFrequency);
    _firstInterstitialDelay = ReadRemote(AdRemoteKeys::FirstInterstitialDelay);
    _interShowLogic = ReadRemote(AdRemoteKeys::DisplayLogic);
    _firstInterDisplayTimeAfterStart = ReadRemote(AdRemoteKeys::FirstInterstitialDisplayAfterStart);
    _isInterstitialEnabled = ReadRemote(AdRemoteKeys::InterstitialEnabled);
    _rewardedResetsInterTimer = ReadRemote(AdRemoteKeys::RewardedResetsInterstitialTimer);
    _rewardedResetsInterLevelFrequency =
        ReadRemote(AdRemoteKeys::RewardedResetsInterstitialLevelFrequency);
    // Time already spent counts toward the delay: 60 with 45 spent leaves 15, while 90 spent gives
    // -30 and unlocks at once.
    _intTimer.Start(static_cast<std::int32_t>(_firstInterstitialDelay - timeSpentSeconds),
                    tickSeconds);
}

void AdDisplayRules::InitializeBannerRules(std::int64_t timeSpentSeconds, double tickSeconds) {
    if (_bannerRulesInitialized) return;
    _bannerRulesInitialized = true;
    TarvelonLog::Log(BannerTag, "Initializing Banner Rules");
    _isBannerEnabled = ReadRemote(AdRemoteKeys::BannerEnabled);
    _firstBannerDelay = ReadRemote(AdRemoteKeys::FirstBannerDelay);
    _bannerDelayTimer.Start(static_cast<std::int32_t>(_firstBannerDelay - timeSpentSeconds),
                            tickSeconds);
}

// ---- Interstitial ----

AdShowResult AdDisplayRules::ShouldShowInterstitial(const AdDisplayBookkeeping& shown,
                                                    const AdRuleContext& at) {
    // The first rule that blocks gives the result, so an ad-free day during the first delay
    // reports AdFreePeriod. The timer rules apply under every display logic, the level rules only
    // under "level_based" and "all".
    AdShowResult result = AdShowResult::Allowed;
    if (!_isInterstitialEnabled)
        result = AdShowResult::InterstitialDisabled;
    else if (at.isAdFreeDay)
        result = AdShowResult::AdFreePeriod;
    else if (_intTimer.IsLocked())
        result = AdShowResult::FirstDelayLock;
    else if (!IsTimerReady(shown, at.now))
        result = AdShowResult::TimerCooldown;
    else if (_interShowLogic == "level_based" || _interShowLogic == "all")
        result = LevelRules(shown, at.level);
    SendInterstitialCheck(result, shown, at);
    return result;
}

bool AdDisplayRules::IsTimerReady(const AdDisplayBookkeeping& shown, double now) {
    if (_intTimer.IsLocked()) return false;
    // An interval of 0 switches off the rewarded cooldown and the wait after start as well, not
    // just the gap between interstitials.
    if (_interstitialDisplayInterval == 0) return true;
    if (_rewardedResetsInterTimer && shown.lastTimeRewardedDisplayed > 0.0) {
        // A rewarded ad at 100 with an interval of 30 blocks at 110 with 20 left. The added value
        // plays no part here.
        const std::int32_t left =
            Whole(shown.lastTimeRewardedDisplayed + _interstitialDisplayInterval - now);
        if (left > 0) {
            TarvelonLog::Log(InterstitialTag, "TimerLock: Rewarded cooldown still in interval: " +
                                                  std::to_string(left));
            return false;
        }
    }
    // No interstitial shown yet, so there is no gap to measure; only "incremental" and "all" hold
    // the first one back until the configured time after start.
    if (shown.lastTimeAdDisplayed <= 0.0) {
        if (_interShowLogic == "incremental" || _interShowLogic == "all")
            return now >= _firstInterDisplayTimeAfterStart;
        return true;
    }
    _timeSinceLastTimeAdDisplayed = now - shown.lastTimeAdDisplayed;
    // The added value shifts the wait by whole seconds: interval 30, 20 elapsed and 5 added leave
    // 15.
    const std::int32_t left =
        shown.addedValue + Whole(_interstitialDisplayInterval - _timeSinceLastTimeAdDisplayed);
    if (left <= 0) return true;
    TarvelonLog::Log(InterstitialTag, "TimerLock: Still in interval: " + std::to_string(left));
    return false;
}

AdShowResult AdDisplayRules::LevelRules(const AdDisplayBookkeeping& shown,
                                        std::int32_t level) const {
    // Both at -1 means no level rule; a single negative value switches off just its own check
    // below.
    if (_firstLevelToDisplay == -1 && _levelFrequency == -1) return AdShowResult::Allowed;
    // The configured level itself is still blocked: with 3, level 3 is refused and level 4 passes.
    if (_firstLevelToDisplay >= 0 && _firstLevelToDisplay >= level)
        return AdShowResult::LevelNotReached;
    // With a frequency of 3 and the last ad at level 5, level 7 is blocked and level 8 passes. A
    // level below the last one gives a negative difference and is blocked too.
    if (_levelFrequency >= 0 && level - shown.lastLevelAdDisplayed < _levelFrequency)
        return AdShowResult::LevelFrequency;
    return AdShowResult::Allowed;
}

void AdDisplayRules::SendInterstitialCheck(AdShowResult result, const AdDisplayBookkeeping& shown,
                                           const AdRuleContext& at) const {
    Params params = Params::New();
    params.Set("result", ToText(result));
    params.Set("display_logic", _interShowLogic.empty() ? std::string("unknown") : _interShowLogic);
    params.Set("level", at.level);
    params.Set("time_since_start", Whole(at.now));
    // -1 stands for an ad that has not been shown, which keeps it apart from one shown less than a
    // second ago.
    const auto sinceLast = [&](double last) { return last > 0.0 ? Whole(at.now - last) : -1; };
    // Adds just the values that explain the result, so an allowed check carries only the common
    // parameters above.
    switch (result) {
        case AdShowResult::AdFreePeriod:
            AddAdFreeParameters(params);
            break;
        case AdShowResult::TimerCooldown:
            params.Set("time_since_last_ad", sinceLast(shown.lastTimeAdDisplayed));
            params.Set("time_since_last_rewarded", sinceLast(shown.lastTimeRewardedDisplayed));
            params.Set("display_interval", _interstitialDisplayInterval);
            break;
        case AdShowResult::LevelNotReached:
            params.Set("first_level_to_display", _firstLevelToDisplay);
            break;
        case AdShowResult::LevelFrequency:
            params.Set("level_frequency", _levelFrequency);
            params.Set("levels_since_last_ad", at.level - shown.lastLevelAdDisplayed);
            break;
        case AdShowResult::FirstDelayLock:
            params.Set("first_delay_remaining", _intTimer.Remaining());
            break;
        case AdShowResult::InterstitialDisabled:
            // This result arises only when the flag is off, so a literal 0 reports its value under
            // the remote key.
            params.Set(AdRemoteKeys::InterstitialEnabled.key, 0);
            break;
        default:
            break;
    }
    Tarvelon::Event(InterstitialCheckEvent, at.level, params);
}

// ---- Banner ----

AdShowResult AdDisplayRules::ShouldShowBanner(const AdRuleContext& at) const {
    // Banners have no cooldown or level rule, only the switch, the ad-free period and the first
    // delay.
    AdShowResult result = AdShowResult::Allowed;
    if (!_isBannerEnabled)
        result = AdShowResult::BannerDisabled;
    else if (at.isAdFreeDay)
        result = AdShowResult::AdFreePeriod;
    else if (_bannerDelayTimer.IsLocked())
        result = AdShowResult::BannerDelayLock;
    Params params = Params::New();
    params.Set("result", ToText(result));
    if (result == AdShowResult::AdFreePeriod)
        AddAdFreeParameters(params);
    else if (result == AdShowResult::BannerDelayLock)
        params.Set("banner_delay_remaining", _bannerDelayTimer.Remaining());
    else if (result == AdShowResult::BannerDisabled)
        params.Set(AdRemoteKeys::BannerEnabled.key, 0);
    // Sent on every call, allowed or not, so polling this check sends an event each time. The -1
    // fills the place where the interstitial check passes the level.
    Tarvelon::Event(BannerCheckEvent, -1, params);
    return result;
}
