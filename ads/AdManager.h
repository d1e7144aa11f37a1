#pragma once

#include <string_view>

#include "core/Singleton.h"
#include "platform/Event.h"

// The game's interstitial pacing on top of the ad-mediation wrapper.
class AdManager : public Singleton<AdManager> {
public:
    static constexpr std::string_view TypeName = "AdIntegration.AdManager";

    bool isQuilloAdsInitialized = false;
    // Seconds; the countdown's length and what is left of it (may run below 0).
    float interstitialCountDown = 60.0f;
    float interstitialCounter = 60.0f;

    // Shows an interstitial only once the countdown has run out.
    void ShowInterstitialIfCan();
    void ShowInterstitial();
    // Shows a rewarded ad when one is available; the asking button gets the result.
    void ShowRewarded();
    bool IsRewardedVideoAvailable() const { return false; }

    // The ad wrapper announced that its mediation SDK is ready.
    void OnQuilloAdsSdkInitialized();

    // The first AdManager lives for the whole run; a later copy removes itself.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // No ad-mediation wrapper is wired in yet, so no interstitial or rewarded
    // ad is ever ready.
    bool IsInterstitialReady() const { return false; }
    void ResetInterstitialCounter() { interstitialCounter = interstitialCountDown; }

    static inline engine::Ref<AdManager> instance;
    engine::EventHandle sdkInitializedHandle;
};
