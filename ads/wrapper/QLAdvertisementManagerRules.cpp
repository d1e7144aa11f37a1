// The wrapper's display rules and its inert rate-us entry point.

#include "ads/wrapper/AdPlacementTypes.h"
#include "ads/wrapper/QLAdvertisementManager.h"
#include "platform/Time.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"

namespace {

// The app's total time in use, in whole seconds.
std::int64_t TimeSpentSeconds() {
    const TarvelonCore* core = TarvelonCore::Instance();
    return core ? core->timeSpend / 1000 : 0;
}

}  // namespace

void QLAdvertisementManager::InitializeDisplayRules() {
    _rules.InitializeInterstitialRules(TimeSpentSeconds(), RuleTickSeconds);
    _rules.InitializeBannerRules(TimeSpentSeconds(), RuleTickSeconds);
    _rewardedResetsInterLevelFrequency = _rules.RewardedResetsInterLevelFrequency();
}

AdRuleContext QLAdvertisementManager::RuleContext() const {
    return {_isAdFreeDay, CurrentAdLevel().level, engine::Time::realtimeSinceStartup};
}

AdShowResult QLAdvertisementManager::ShouldShowInterstitial() {
    const AdDisplayBookkeeping shown{_lastTimeAdDisplayed, _lastTimeRewardedDisplayed,
                                     _lastLevelAdDisplayed, _addedValue};
    return _rules.ShouldShowInterstitial(shown, RuleContext());
}

AdShowResult QLAdvertisementManager::ShouldShowBanner() {
    return _rules.ShouldShowBanner(RuleContext());
}

void QLAdvertisementManager::ShowRateUs() {
    // Its switch is never set in this game.
    TarvelonLog::Log("RATE-US", "Rate Us disabled via remote config");
}
