/*
 * Runs the built single-level scene and checks its prize wheel, offline-earnings panel and fridge
 * from the player's side. SetUp pins the clock, launches the game and keeps a pointer to each of
 * the three stations; the tests then act on public fields, buttons and callbacks and step frames
 * so that the effects can land. Configuration and clock come before the launch, because the scene
 * is built and started inside it. The time-away test goes through the launch twice, with the clock
 * moved on between the two runs.
 */
#include <gtest/gtest.h>

#include <set>

#include "ads/AdManager.h"
#include "ads/FilledFridgePopupRewardedButton.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "core/purchase/RewardedPopUp.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/ui/Button.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/FilledFridgeManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/MagnetBoostManager.h"
#include "rewards/OfflineBonus.h"
#include "rewards/SpeedBoostManager.h"
#include "rewards/WheelOfFortuneManager.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The single-level scene with the wheel, the offline panel and the fridge.
class RewardStationsSceneTest : public test::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        if (HasFatalFailure()) return;
        // Pinned before the launch, so the scene starts at a known moment and a later Advance is a
        // known distance from it.
        engine::Clock::Set(engine::DateTime(2026, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
        Start();
    }

    // Finds the stations afresh on each call, so it can run again after Quit; pointers from the
    // earlier run must not be used past that point.
    void Start(bool freeWheel = true) {
        Tutorial::skipTutorial = true;
        // Must be stored before Launch to be there when the wheel starts. With isOnlyAd false, the
        // wheel test can press the free spin button without any ad.
        if (freeWheel)
            RemoteConfig::GetInstance().SetValue(WheelOfFortuneManager::RemoteDocument,
                                                 R"({"value": {"isOnlyAd": false}})");
        Launch().StepSeconds(6.0f, kFrame);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
        wheel = engine::FindObjectOfType<WheelOfFortuneManager>();
        offline = engine::FindObjectOfType<OfflineBonus>();
        fridge = engine::FindObjectOfType<FilledFridgeManager>();
        ASSERT_NE(wheel, nullptr);
        ASSERT_NE(offline, nullptr);
        ASSERT_NE(fridge, nullptr);
    }

    WheelOfFortuneManager* wheel = nullptr;
    OfflineBonus* offline = nullptr;
    FilledFridgeManager* fridge = nullptr;
};

TEST_F(RewardStationsSceneTest, TheStationsAreWiredIntoTheScene) {
    std::set<WheelPrizeType> kinds;
    // Row entries are indices into wheelParts, so the range is asserted before the lookup. The set
    // merges repeats: a row may list money many times and still count one kind.
    for (int entry : wheel->wheelSpinRow) {
        ASSERT_GE(entry, 0);
        ASSERT_LT(entry, static_cast<int>(wheel->wheelParts.size()));
        kinds.insert(wheel->wheelParts[entry].prizeProperties.prizeType);
    }
    EXPECT_EQ(kinds.size(), 4u) << "money and the three boosts";
    ASSERT_NE(wheel->joystickCanvas.Get(), nullptr);
    ASSERT_NE(wheel->buttonsCanvas.Get(), nullptr);
    EXPECT_NE(wheel->buttonsCanvas->transform->Find("GoldRushButton"), nullptr);
    EXPECT_NE(wheel->buttonsCanvas->transform->Find("VipDayButton"), nullptr);
    EXPECT_EQ(wheel->cooldownText->text, "SPIN NOW!");

    EXPECT_FALSE(offline->offlineBonusPanel->ActiveSelf());
    EXPECT_EQ(offline->adMultiplierText->text, "x3");

    ASSERT_FALSE(fridge->foodsToSpawn.empty());
    // The true argument extends the search to inactive children, so the button is found even while
    // its popup is hidden.
    const auto* button = fridge->GetComponentInChildren<FilledFridgePopupRewardedButton>(true);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->filledFridgeManager.Get(), fridge);
    auto* player = engine::GameObject::FindWithTag("Player")->GetComponent<v2::Player>();
    // Counted before the reward, since the tray need not be empty; with 2 carried, the test wants
    // 7.
    const std::size_t carried = player->GetFoodOnTray().size();
    // The callback is called directly with a finished result, so no ad has to load or play here.
    const_cast<FilledFridgePopupRewardedButton*>(button)->RewardedAdResultCallback(
        QLRewardedAdResult::Finished);
    engine->StepSeconds(1.0f, kFrame);
    EXPECT_EQ(player->GetFoodOnTray().size(), carried + 5);
}

TEST_F(RewardStationsSceneTest, StandingOnThePadOpensTheWheelWhoseSpinPays) {
    ASSERT_TRUE(WalkTo(wheel->transform->Position(), 0.3f, 20.0f));
    engine->StepSeconds(1.5f, kFrame);
    ASSERT_TRUE(WheelOfFortuneManager::isWheelActive);
    EXPECT_FALSE(wheel->joystickCanvas->ActiveSelf());
    EXPECT_FALSE(wheel->buttonsCanvas->ActiveSelf());
    EXPECT_TRUE(wheel->wheelCam->ActiveSelf());
    ASSERT_TRUE(wheel->freeSpinButton->Click());
    // The wait follows the wheel's own duration plus a second, so a changed spin time needs no
    // change here.
    engine->StepSeconds(wheel->wheelSpinDuration + 1.0f, kFrame);
    ASSERT_TRUE(wheel->claimPrizePanel->ActiveSelf());
    EXPECT_EQ(wheel->claimPrizeExplanationText->text, "+50$");
    const int before = Score::I()->lifetimeScore;
    wheel->claimPrizeButton->Click();
    engine->StepSeconds(2.0f, kFrame);
    // A lower bound, so other income during the two seconds does not fail the test; the prize
    // alone must bring the 50.
    EXPECT_GE(Score::I()->lifetimeScore, before + 50);
    // The countdown keeps running, so only its first four characters are compared: "01:20" up to
    // "01:29" all pass.
    EXPECT_EQ(wheel->cooldownText->text.substr(0, 4), "01:2");
    wheel->CloseWheel();
    EXPECT_TRUE(wheel->joystickCanvas->ActiveSelf());
    EXPECT_FALSE(WheelOfFortuneManager::isWheelActive);
}

TEST_F(RewardStationsSceneTest, BoostPrizesStartTheirBoosts) {
    // Prizes are handed over directly, which skips the random spin and covers the three boosts in
    // one run. The static prizesCollected must start at zero for the count of 3 to hold.
    wheel->GetPrize({WheelPrizeType::SpeedBoost, "", 0});
    wheel->GetPrize({WheelPrizeType::GoldenBoost, "", 0});
    wheel->GetPrize({WheelPrizeType::MagnetBoost, "", 0});
    engine->StepSeconds(0.5f, kFrame);
    EXPECT_GT(SpeedBoostManager::speedBoostRemainingTime, 0.0f);
    EXPECT_TRUE(GoldenBurgerBoostManager::isBurgerGold);
    EXPECT_GT(MagnetBoostManager::magnetBoostRemainingTime, 0.0f);
    EXPECT_EQ(WheelOfFortuneManager::prizesCollected, 3);
}

TEST_F(RewardStationsSceneTest, TimeAwayIsOfferedAtTheNextStart) {
    engine->StepSeconds(2.0f, kFrame);
    // The order matters: the first run ends before the clock moves, so the two hours fall between
    // the runs, and the statics are cleared before the second launch.
    Quit();
    ResetStatics();
    engine::Clock::Advance(2.0 * 3600.0);
    Start();
    AdManager::I()->isQuilloAdsInitialized = true;  // the ad layer's readiness
    engine->StepSeconds(1.5f, kFrame);
    ASSERT_TRUE(offline->offlineBonusPanel->ActiveSelf());
    // Two hours away are 120 minutes, capped by the station's limit: with a limit of 90, only 90
    // minutes would be paid.
    EXPECT_EQ(offline->totalOfflineEarned,
              offline->earningPerMinute * std::min(120, offline->offlineMinutesMaxLimit));
    const int before = Score::I()->lifetimeOfflineBonus;
    offline->CollectOfflineEarning();
    engine->StepSeconds(2.0f, kFrame);
    // The total is read again after collecting, so the station has to keep it rather than clear it
    // on payment.
    EXPECT_EQ(Score::I()->lifetimeOfflineBonus, before + offline->totalOfflineEarned);
}

}  // namespace
