#pragma once

#include <string_view>

#include "core/Singleton.h"
#include "platform/Event.h"
#include "platform/Routine.h"

// The game's interstitial pacing on top of the ad-mediation wrapper: a
// countdown that every shown interstitial or rewarded ad restarts, a grace
// period for new players carried across runs (added on top of every
// countdown until used up), an optional automatic interstitial, and the
// forwarding of the rewarded buttons' requests. Lives for the whole run.
class AdManager : public Singleton<AdManager> {
public:
    static constexpr std::string_view TypeName = "AdIntegration.AdManager";

    bool isQuilloAdsInitialized = false;
    // Seconds. What is left of the grace period; may end a fraction below 0.
    float interstitialInitialDelay = 0.0f;
    // Seconds. The countdown chosen at start, the fallback of every restart.
    float interstitialCountDown = 60.0f;
    // Seconds before an interstitial may show; may run below 0.
    float interstitialCounter = 60.0f;
    float autoInterstitialCountdown = 180.0f;
    // Seconds before the automatic interstitial fires; may run below 0.
    float autoInterstitialCounter = 180.0f;

    // Shows an interstitial only once the countdown has run out.
    void ShowInterstitialIfCan();
    // Shows one when the wrapper has one ready, and restarts the countdowns.
    void ShowInterstitial();
    // Asks the wrapper for a rewarded ad when one is available and restarts
    // the countdowns; whether it asked (only then will a result come).
    bool ShowRewarded();
    bool IsRewardedVideoAvailable() const;
    void ResetInterstitialCounter();
    bool CanShowInterstitial() const { return interstitialCounter <= 0.0f; }
    bool CanShowAutoInterstitial() const { return autoInterstitialCounter <= 0.0f; }
    // Writes what is left of the grace period.
    void Save() const;

    // The ad wrapper announced that its mediation SDK is ready.
    void OnQuilloAdsSdkInitialized();

    // The first AdManager lives for the whole run; a later copy removes itself.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // Once a second of game time, so it stands still at time scale 0.
    engine::Routine InterstitialCycle();
    engine::Routine RateUsPopup();
    // Positive grace left; a remainder below 0 adds nothing.
    float GraceLeft() const { return interstitialInitialDelay > 0.0f ? interstitialInitialDelay : 0.0f; }

    static inline engine::Ref<AdManager> instance;
    engine::EventHandle sdkInitializedHandle;
};
