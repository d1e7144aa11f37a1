#include <gtest/gtest.h>

#include <memory>

#include "ads/AdManager.h"
#include "ads/PlatformUnlockPopupRewardedButton.h"
#include "ads/RewardedAdButtonBase.h"
#include "core/Score.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/purchase/RewardedPopUp.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ads/SimulatedMediationSdk.h"
#include "presentation/Tutorial.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

// The single-level scene on the simulated ad network, with pay tiles in
// popup mode so the new-platform tiles offer their rewarded unlock.
class RewardedAdSceneTest : public test::GameRunFixture {
protected:
    void Start(double closeEarlyRate) {
        engine::AdNetworkSimulatorSettings network;
        network.rewarded.fillRate = 1.0;
        network.rewarded.showSecondsMin = network.rewarded.showSecondsMax = 12.0;
        network.displayFailRate = network.clickRate = 0.0;
        network.closeEarlyRate = closeEarlyRate;
        engine::MediationSdk::Set(std::make_shared<engine::SimulatedMediationSdk>(network, 5));
        RemoteConfig::GetInstance().SetValue(
            "ExtendAdConfig", R"({"value": {"moneyAndRewardedUIEnabled": true}})");
        Tutorial::skipTutorial = true;
        Launch();
        for (int i = 0; i < 120 && !(Ready() && AdManager::I()->IsRewardedVideoAvailable()); ++i)
            Play(0.5);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
        ASSERT_TRUE(AdManager::I()->IsRewardedVideoAvailable());
    }

    static bool Ready() { return engine::SceneManager::GetActiveScene().buildIndex == 2; }

    // Real seconds, so an ad that stops game time still ends.
    void Play(double seconds) {
        const double until = engine::Time::unscaledTime + seconds;
        while (engine::Time::unscaledTime < until) engine->Step(1.0f / 60.0f);
    }

    // Stands on the Sushi tile and taps its popup's ad button; the tile.
    NewPlatformUnlock* TapSushiAd() {
        engine::GameObject* tileObject = engine::GameObject::Find("SushiUnlock");
        engine::GameObject* player = engine::GameObject::FindWithTag("Player");
        if (!tileObject || !player) return nullptr;
        auto* tile = tileObject->GetComponent<NewPlatformUnlock>();
        const engine::Vector3 at = tileObject->transform->Position();
        player->transform->SetPosition({at.x, player->transform->Position().y, at.z});
        Play(1.0);
        RewardedAdButtonBase* ad = tile->rewardedPopup ? tile->rewardedPopup->rewardedAdBase.Get()
                                                       : nullptr;
        EXPECT_NE(ad, nullptr);
        if (!ad) return tile;
        EXPECT_TRUE(ad->button->gameObject->ActiveInHierarchy());
        EXPECT_TRUE(ad->button->Click());
        EXPECT_TRUE(ad->IsAwaitingResult());
        Play(15.0);
        EXPECT_FALSE(ad->IsAwaitingResult());
        return tile;
    }
};

TEST_F(RewardedAdSceneTest, AWatchedAdOpensTheSushiPlatformWithoutCharge) {
    Start(0.0);
    const int money = Score::I()->score;
    NewPlatformUnlock* tile = TapSushiAd();
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->IsUnlocked());
    EXPECT_NE(engine::GameObject::Find("SushiPlatform"), nullptr);
    EXPECT_EQ(Score::I()->score, money);
    EXPECT_EQ(RewardedAdButtonBase::Grants().at("PlatformUnlockPopupRewardedButton"), 1);
}

TEST_F(RewardedAdSceneTest, ASkippedAdChangesNothing) {
    Start(1.0);
    const int money = Score::I()->score;
    NewPlatformUnlock* tile = TapSushiAd();
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->IsUnlocked());
    EXPECT_EQ(engine::GameObject::Find("SushiPlatform"), nullptr);
    EXPECT_EQ(Score::I()->score, money);
    EXPECT_TRUE(RewardedAdButtonBase::Grants().empty());
}

}  // namespace
