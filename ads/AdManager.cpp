/*
 * Paces interstitials with two countdowns that lose 1 each second in InterstitialCycle: one gates
 * ShowInterstitialIfCan, the other fires the automatic interstitial. Start fills both from the
 * remote config plus the remaining grace period, and every ad request restarts both through
 * ResetInterstitialCounter. The grace period is saved on pause and quit, so the next run resumes
 * it. Only the first instance subscribes to the wrapper, starts the routines and saves. A separate
 * slow routine polls lifetime money for the rate-us request.
 */
#include "ads/AdManager.h"

#include "ads/AdRemoteConfig.h"
#include "ads/wrapper/QLAdvertisementManager.h"
#include "core/Score.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "sdk/TarvelonCore.h"

namespace {

constexpr const char* kGraceKey = "interstitialInitialDelay";
constexpr const char* kRateUsKey = "rate_us_asked";
constexpr int kDefaultRateUsThreshold = 10000;
constexpr double kRateUsPollSeconds = 60.0;

// Answers 0 while no Score object is found, which then matches a countdown range starting at 0.
int LifetimeMoney() {
    const Score* wallet = engine::FindObjectOfType<Score>(true);
    return wallet ? wallet->lifetimeScore : 0;
}

}  // namespace

void AdManager::ShowInterstitialIfCan() {
    if (interstitialCounter <= 0.0f) ShowInterstitial();
}

void AdManager::ShowInterstitial() {
    engine::Log::Info("Attempt to Show Interstitial");
    QLAdvertisementManager* wrapper = QLAdvertisementManager::Live();
    // Leaves before the reset, so a failed attempt keeps the countdowns expired and the next call
    // can try again at once.
    if (!wrapper || !wrapper->isInterstitialReady()) return;
    engine::Log::Info("Showing Interstitial");
    ResetInterstitialCounter();
    wrapper->showInterstitial(InterstitialAdSource::Other);
}

bool AdManager::IsRewardedVideoAvailable() const {
    // Asked before the mediation SDK is ready the wrapper logs an error; the
    // buttons ask on every refresh, so that case is answered here.
    QLAdvertisementManager* wrapper = QLAdvertisementManager::Live();
    return wrapper && wrapper->IsMediationInitialized() && wrapper->isRewardedVideoAvailable();
}

bool AdManager::ShowRewarded() {
    // A true answer also proves that the wrapper exists, which the unguarded Live() call below
    // relies on.
    if (!IsRewardedVideoAvailable()) return false;
    ResetInterstitialCounter();
    QLAdvertisementManager::Live()->showRewardedVideo(RewardedAdCategory::Other,
                                                      RewardedAdSource::Other, "");
    return true;
}

// The countdown is chosen again from current lifetime money, so it can change as the player earns.
// With 120 s of grace and a 60 s countdown, the first wait is 180 s; a restart after 50 s gives 60
// + 70 = 130 s, which still ends at 180 s.
void AdManager::ResetInterstitialCounter() {
    interstitialCounter =
        AdRemoteConfig::I()->GetInterstitialCountdown(interstitialCountDown, LifetimeMoney()) +
        GraceLeft();
    autoInterstitialCounter = autoInterstitialCountdown + GraceLeft();
}

void AdManager::Save() const {
    engine::SaveFile().Save(kGraceKey, interstitialInitialDelay);
}

void AdManager::Awake() {
    // A copy returns before subscribing, so the ready event reaches only the first instance.
    if (AdManager* first = instance.Get(); first != nullptr && first != this) {
        engine::Destroy(this);
        return;
    }
    instance = this;
    sdkInitializedHandle = QLAdvertisementManager::OnQuilloAdsSdkInitializedEvent.Subscribe(
        this, [this] { OnQuilloAdsSdkInitialized(); });
    engine::DontDestroyOnLoad(gameObject);
}

void AdManager::Start() {
    if (instance.Get() != this) return;  // a copy on its way out
    // With ads switched off the wrapper never announces readiness; what waits
    // for it (the offline bonus) must not wait for ever.
    if (const TarvelonCore* core = TarvelonCore::Instance();
        core != nullptr && core->openResponse.internal_config.ads_disabled)
        isQuilloAdsInitialized = true;

    // The wallet may not have loaded yet: its saved lifetime money is read directly.
    const engine::SaveFile save;
    const int lifetime = save.Load(std::string("lifetimeScore"), 0);
    const AdRemoteConfig* config = AdRemoteConfig::I();
    // A saved value wins over the remote one, even when it is 0; otherwise each run would grant
    // the grace period anew. The last tick can take 0.5 to -0.5, and such a saved remainder is
    // read back as 0.
    if (const std::optional<float> saved = save.TryLoad<float>(kGraceKey))
        interstitialInitialDelay = *saved < 0.0f ? 0.0f : *saved;
    else
        interstitialInitialDelay = config->GetInterstitialInitialDelaySeconds(0.0f);
    // The result replaces the field, so a later restart that matches no range falls back to the
    // countdown chosen here.
    interstitialCountDown = config->GetInterstitialCountdown(interstitialCountDown, lifetime);
    interstitialCounter = interstitialCountDown + GraceLeft();
    autoInterstitialCountdown = config->GetAutoInterstitialCountdown(autoInterstitialCountdown);
    autoInterstitialCounter = autoInterstitialCountdown + GraceLeft();
    // Routines run from the first frame on (the engine starts none before it).
    StartCoroutine(InterstitialCycle());
    StartCoroutine(RateUsPopup());
}

void AdManager::OnDestroy() {
    QLAdvertisementManager::OnQuilloAdsSdkInitializedEvent.Unsubscribe(sdkInitializedHandle);
}

void AdManager::OnApplicationPause(bool paused) {
    // A copy still holds the default delay of 0; saving that would wipe out the grace period still
    // left.
    if (paused && instance.Get() == this) Save();
}

void AdManager::OnApplicationQuit() {
    if (instance.Get() == this) Save();
}

void AdManager::OnQuilloAdsSdkInitialized() {
    isQuilloAdsInitialized = true;
    if (QLAdvertisementManager* wrapper = QLAdvertisementManager::Live()) wrapper->loadBanner(true);
}

engine::Routine AdManager::InterstitialCycle() {
    while (true) {
        co_await engine::WaitForSeconds(1.0);
        interstitialCounter -= 1.0f;
        autoInterstitialCounter -= 1.0f;
        // The grace period runs down alongside the counters that already include it, so a restart
        // adds only what remains.
        if (interstitialInitialDelay > 0.0f) interstitialInitialDelay -= 1.0f;
        // Nothing is reset while no interstitial is ready, so this is tried every tick.
        if (AdRemoteConfig::I()->GetShowAutoInterstitialOnCountdown(false) &&
            autoInterstitialCounter <= 0.0f)
            ShowInterstitial();
    }
}

// Asks once per save file: the stored flag ends the routine at its start in later runs.
engine::Routine AdManager::RateUsPopup() {
    engine::SaveFile save;
    if (save.Load(std::string(kRateUsKey), false)) co_return;
    const std::optional<RateUsConfig>& config = AdRemoteConfig::I()->rateUsConfig;
    int threshold = config ? config->lifetimeScoreThreshold : 0;
    // An absent document and a configured 0 both lead here. The comparison below is strict, so
    // with 10000 the request comes at 10001, at the first poll that sees it.
    if (threshold == 0) threshold = kDefaultRateUsThreshold;
    while (true) {
        co_await engine::WaitForSeconds(kRateUsPollSeconds);
        if (LifetimeMoney() > threshold) {
            save.Save(kRateUsKey, true);
            engine::Log::Info("Please rate us!");
            co_return;
        }
    }
}
