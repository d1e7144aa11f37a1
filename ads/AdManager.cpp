#include "ads/AdManager.h"

#include "ads/wrapper/QLAdvertisementManager.h"
#include "platform/Log.h"
#include "sdk/TarvelonCore.h"

void AdManager::ShowInterstitialIfCan() {
    if (interstitialCounter <= 0.0f) ShowInterstitial();
}

void AdManager::ShowInterstitial() {
    engine::Log::Info("Attempt to Show Interstitial");
    if (!IsInterstitialReady()) return;
    engine::Log::Info("Showing Interstitial");
    ResetInterstitialCounter();
}

void AdManager::ShowRewarded() {
    if (!IsRewardedVideoAvailable()) return;
    ResetInterstitialCounter();
}

void AdManager::Awake() {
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
    // With ads switched off the wrapper never announces readiness; what waits
    // for it (the offline bonus) must not wait for ever.
    if (const TarvelonCore* core = TarvelonCore::Instance();
        core != nullptr && core->openResponse.internal_config.ads_disabled)
        isQuilloAdsInitialized = true;
}

void AdManager::OnDestroy() {
    QLAdvertisementManager::OnQuilloAdsSdkInitializedEvent.Unsubscribe(sdkInitializedHandle);
}

void AdManager::OnQuilloAdsSdkInitialized() {
    isQuilloAdsInitialized = true;
    if (QLAdvertisementManager* wrapper = QLAdvertisementManager::Live()) wrapper->loadBanner(true);
}
