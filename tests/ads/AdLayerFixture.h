#pragma once

#include <string>

#include "ads/AdManager.h"
#include "ads/AdRemoteConfig.h"
#include "ads/RewardedAdButtonBase.h"
#include "growth/BuyNewLand.h"
#include "wrapper/WrapperFixture.h"

namespace ads_test {

// The game's ad layer over a ready wrapper and a scripted mediation SDK:
// AdManager through its first frame, with the remote "AdConfig" a test sets
// before StartAds(), and the SDK callbacks of a loaded or watched ad.
class AdLayerTest : public WrapperTest {
protected:
    void SetUp() override {
        WrapperTest::SetUp();
        RewardedAdButtonBase::Grants().clear();
    }
    void TearDown() override {
        RewardedAdButtonBase::Grants().clear();
        BuyNewLand::onLandUnlocked.Clear();
        WrapperTest::TearDown();
    }

    static void SetAdConfig(const std::string& value) {
        RemoteConfig::GetInstance().SetValue("AdConfig", R"({"value": )" + value + "}");
    }

    AdManager* StartAds() {
        wrapper = ReadyWrapper();
        AdRemoteConfig::I();
        AdManager* manager = AdManager::I();
        engine->Step(1.0f / 60.0f);
        sdk->ClearCalls();
        return manager;
    }

    void LoadInterstitial() {
        sdk->interstitialReady[kInterstitialUnit] = true;
        sdk->Callbacks().OnInterstitialLoaded.Invoke(
            kInterstitialUnit, test::ScriptedMediationSdk::Ad(kInterstitialUnit, 0.01));
    }
    void LoadRewarded() {
        sdk->rewardedReady[kRewardedUnit] = true;
        sdk->Callbacks().OnRewardedLoaded.Invoke(
            kRewardedUnit, test::ScriptedMediationSdk::Ad(kRewardedUnit, 0.02));
    }
    // The shown rewarded ad plays and closes, with or without the reward; the unit is empty after.
    void PlayRewarded(bool rewarded) {
        const auto ad = test::ScriptedMediationSdk::Ad(kRewardedUnit, 0.02);
        auto& callbacks = sdk->Callbacks();
        sdk->rewardedReady[kRewardedUnit] = false;
        callbacks.OnRewardedDisplayed.Invoke(kRewardedUnit, ad);
        if (rewarded) callbacks.OnRewardedReceivedReward.Invoke(kRewardedUnit, {"coins", 1}, ad);
        callbacks.OnRewardedHidden.Invoke(kRewardedUnit, ad);
    }
    void FailRewarded() {
        sdk->rewardedReady[kRewardedUnit] = false;
        sdk->Callbacks().OnRewardedDisplayFailed.Invoke(
            kRewardedUnit, test::ScriptedMediationSdk::Error(-23, "failed"),
            test::ScriptedMediationSdk::Ad(kRewardedUnit, 0.02));
    }

    QLAdvertisementManager* wrapper = nullptr;
};

}  // namespace ads_test
