#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/async/PeriodicTimer.h"

// The answer of a display-rule query; its member name is the text sent as "result".
enum class AdShowResult {
    Allowed = 0,
    AdFreePeriod = 1,
    TimerCooldown = 2,
    LevelNotReached = 3,
    LevelFrequency = 4,
    FirstDelayLock = 5,
    BannerDelayLock = 6,
    InterstitialDisabled = 7,
    BannerDisabled = 8
};

const char* ToText(AdShowResult result);

// A lock that holds for a number of whole seconds, counted down on a pool
// thread. The main thread reads the remaining seconds and the lock without
// waiting; a stale read costs at most one tick.
class RuleCountdown {
public:
    // Locks and starts ticking when `seconds` is positive, else unlocks.
    // Each tick takes a second off; the tick after the last one unlocks and
    // stops, then calls `onUnlocked` (on the pool thread) when given.
    void Start(std::int32_t seconds, double tickSeconds = 1.0,
               std::function<void()> onUnlocked = {});
    std::int32_t Remaining() const { return remaining_.load(); }
    bool IsLocked() const { return locked_.load(); }

private:
    std::atomic<std::int32_t> remaining_{0};
    std::atomic<bool> locked_{false};
    std::function<void()> onUnlocked_;
    // Last: destroyed first, so no tick outlives the fields it writes.
    engine::PeriodicTimer timer_;
};

// What the wrapper records of past displays; times are real seconds since
// start-up, 0 for never.
struct AdDisplayBookkeeping {
    double lastTimeAdDisplayed = 0.0;
    double lastTimeRewardedDisplayed = 0.0;
    std::int32_t lastLevelAdDisplayed = 0;
    std::int32_t addedValue = 0;  // extra seconds of interval
};

// What the queries need to know of the moment they are asked.
struct AdRuleContext {
    bool isAdFreeDay = false;
    std::int32_t level = 0;
    double now = 0.0;  // real seconds since start-up
};

// The wrapper's own pacing rules for interstitials and banners, read from
// remote configuration once, with their first-display countdowns. Each query
// reports its answer as an analytics event. Main thread, except the
// countdowns' ticks.
class AdDisplayRules {
public:
    static constexpr const char* InterstitialTag = "INTERSTITIAL-RULES";
    static constexpr const char* BannerTag = "BANNER-RULES";
    static constexpr const char* InterstitialCheckEvent = "ads_interstitial_rule_check";
    static constexpr const char* BannerCheckEvent = "ads_banner_rule_check";

    // Once each; `timeSpentSeconds` is the app's total time in use so far.
    void InitializeInterstitialRules(std::int64_t timeSpentSeconds, double tickSeconds = 1.0);
    void InitializeBannerRules(std::int64_t timeSpentSeconds, double tickSeconds = 1.0);
    bool RulesInitialized() const { return _rulesInitialized; }
    bool BannerRulesInitialized() const { return _bannerRulesInitialized; }

    AdShowResult ShouldShowInterstitial(const AdDisplayBookkeeping& shown, const AdRuleContext& at);
    AdShowResult ShouldShowBanner(const AdRuleContext& at) const;

    bool RewardedResetsInterLevelFrequency() const { return _rewardedResetsInterLevelFrequency; }
    const RuleCountdown& InterstitialCountdown() const { return _intTimer; }
    const RuleCountdown& BannerCountdown() const { return _bannerDelayTimer; }

private:
    bool IsTimerReady(const AdDisplayBookkeeping& shown, double now);
    AdShowResult LevelRules(const AdDisplayBookkeeping& shown, std::int32_t level) const;
    void SendInterstitialCheck(AdShowResult result, const AdDisplayBookkeeping& shown,
                               const AdRuleContext& at) const;

    bool _rulesInitialized = false;
    bool _bannerRulesInitialized = false;
    bool _isInterstitialEnabled = false;
    std::int32_t _interstitialDisplayInterval = 0;  // s
    std::int32_t _firstLevelToDisplay = 0;
    std::int32_t _levelFrequency = 0;
    std::int32_t _firstInterstitialDelay = 0;  // s
    std::string _interShowLogic;
    std::int32_t _firstInterDisplayTimeAfterStart = 0;  // s
    bool _rewardedResetsInterTimer = false;
    bool _rewardedResetsInterLevelFrequency = false;
    bool _isBannerEnabled = false;
    std::int32_t _firstBannerDelay = 0;          // s
    double _timeSinceLastTimeAdDisplayed = 0.0;  // s
    RuleCountdown _intTimer;
    RuleCountdown _bannerDelayTimer;
};
