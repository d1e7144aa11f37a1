#include "ads/AdManager.h"

#include "platform/Log.h"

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
