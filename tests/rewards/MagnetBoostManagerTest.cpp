/*
 * Checks the magnet boost, which doubles a multiplier on the player while a countdown runs.
 * Collect stands for taking the magnet from the panel, and other tests start it from the wheel or
 * extend it with another boost. The time left and the multiplier are static, so tests read them
 * directly, while the button's place and label come from the fixture's magnet object. The
 * countdown moves with every frame, so time checks after a step allow a small tolerance.
 */
#include <gtest/gtest.h>

#include <string>

#include "BoostFixture.h"

namespace {

using boost_test::BoostTest;
using boost_test::kFrame;

// Much shorter than the 45 seconds of a first use, so a check can tell which of the two lengths
// was given.
constexpr float kBoostTime = 10.0f;

class MagnetBoostManagerTest : public BoostTest {
protected:
    void SetUp() override {
        BoostTest::SetUp();
        MakeHub();
        MakeMagnet(kBoostTime);
        Frames(1);
    }

    static void Collect() {
        BoostManager::onBoostActivated.Invoke(BoostSettings::WithStyle(BoostStyle::Magnet));
    }
    float ButtonX() const { return magnet->onScreenButtonRect->AnchoredPosition().x; }
};

TEST_F(MagnetBoostManagerTest, TheFirstMagnetLastsFortyFiveSecondsThenTheyStack) {
    int claims = 0;
    BoostManager::onBoostClaimedForDestroy.Subscribe([&] { ++claims; });
    Collect();
    EXPECT_FLOAT_EQ(MagnetBoostManager::magnetBoostRemainingTime, 45.0f);
    EXPECT_FLOAT_EQ(v2::Player::magnetBoostMultiplier, 2.0f);
    EXPECT_TRUE(WasTracked("magnet_boost_first_time_activated"));
    EXPECT_EQ(claims, 1);
    EXPECT_TRUE(BoostManager::IsAnyBoostActive());
    Step(5.0f);
    Collect();
    // 45 - 5 = 40, and the second magnet adds its 10. Only the time stacks: the multiplier stays
    // at 2 and does not become 4.
    EXPECT_NEAR(MagnetBoostManager::magnetBoostRemainingTime, 40.0f + kBoostTime, 0.05f);
    EXPECT_FLOAT_EQ(v2::Player::magnetBoostMultiplier, 2.0f);
    EXPECT_TRUE(WasTracked("magnet_booster_collectible_collected"));
    Step(1.0f);
    EXPECT_NEAR(ButtonX(), MagnetBoostManager::ButtonShownX, 0.01f);
}

TEST_F(MagnetBoostManagerTest, AWheelPrizeFirstCountsAsTheFirstUseAndClaimsNoPickup) {
    int claims = 0;
    BoostManager::onBoostClaimedForDestroy.Subscribe([&] { ++claims; });
    WheelOfFortuneManager::onMagnetBoostClaimed.Invoke();
    EXPECT_FLOAT_EQ(MagnetBoostManager::magnetBoostRemainingTime, 45.0f);
    EXPECT_EQ(claims, 0);
    // The prize uses up the first start without logging it, so the next one adds 10 to the 45.
    EXPECT_FALSE(WasTracked("magnet_boost_first_time_activated"));
    WheelOfFortuneManager::onMagnetBoostClaimed.Invoke();
    EXPECT_FLOAT_EQ(MagnetBoostManager::magnetBoostRemainingTime, 45.0f + kBoostTime);
}

TEST_F(MagnetBoostManagerTest, AComboAddsFifteenSecondsOnlyWhileRunning) {
    int combos = 0;
    BoostManager::onBoostCombo.Subscribe([&] { ++combos; });
    SpeedBoostManager::onSpeedBoostActivated.Invoke();
    EXPECT_EQ(MagnetBoostManager::magnetBoostRemainingTime, 0.0f);
    EXPECT_EQ(combos, 0);
    EXPECT_FALSE(magnet->boostAddValueTextRect->gameObject->ActiveInHierarchy());

    Collect();
    GoldenBurgerBoostManager::onGolderBurgerActivatedForSound.Invoke();
    // 45 for the first use plus 15 for the golden boost that started meanwhile.
    EXPECT_FLOAT_EQ(MagnetBoostManager::magnetBoostRemainingTime, 60.0f);
    EXPECT_EQ(combos, 1);
    EXPECT_TRUE(magnet->boostAddValueTextRect->gameObject->ActiveInHierarchy());
    EXPECT_EQ(magnet->boostAddValueText->text, "+15");
    Step(3.3f);
    EXPECT_FALSE(magnet->boostAddValueTextRect->gameObject->ActiveInHierarchy());
}

TEST_F(MagnetBoostManagerTest, TheFrameItRunsOutShowsZeroAndPutsTheMultiplierBack) {
    // Without this the boost would last 45 seconds and the step below would end far from zero.
    SaveManager::I()->SaveFirstBoost(BoostStyle::Magnet);
    Collect();
    Step(kBoostTime - 0.5f);
    EXPECT_EQ(magnet->onScreenButtonText->text, "00:00");  // 0.5 s left rounds down
    EXPECT_FLOAT_EQ(v2::Player::magnetBoostMultiplier, 2.0f);
    // Goes frame by frame to catch the exact frame of the end. The multiplier must hold at 2 up to
    // it and be back at 1 within that same frame, not one later.
    while (MagnetBoostManager::magnetBoostRemainingTime > 0.0f) {
        EXPECT_FLOAT_EQ(v2::Player::magnetBoostMultiplier, 2.0f);
        Frames(1);
    }
    EXPECT_EQ(magnet->onScreenButtonText->text, "00:00");
    EXPECT_FLOAT_EQ(v2::Player::magnetBoostMultiplier, 1.0f);
    EXPECT_FALSE(BoostManager::IsAnyBoostActive());
    Step(1.0f);
    EXPECT_NEAR(ButtonX(), MagnetBoostManager::ButtonHiddenX, 0.01f);
}

TEST_F(MagnetBoostManagerTest, TheTimerShowsMinutesAndSeconds) {
    magnet->magnetBoostTime = 75.0f;
    SaveManager::I()->SaveFirstBoost(BoostStyle::Magnet);
    Collect();
    Frames(1);
    // One frame leaves slightly less than 75 seconds. Rounded down that is 74, shown as 01:14.
    EXPECT_EQ(magnet->onScreenButtonText->text, "01:14");
}

TEST_F(MagnetBoostManagerTest, OtherPanelsMoveTheButtonOnlyWhileItRuns) {
    BoostManager::onOtherUIOpen.Invoke();
    Step(1.0f);
    EXPECT_NEAR(ButtonX(), MagnetBoostManager::ButtonHiddenX, 0.01f);
    // No boost is running, so closing the other panel must not bring the button in.
    BoostManager::onOtherUIClose.Invoke();
    Step(1.0f);
    EXPECT_NEAR(ButtonX(), MagnetBoostManager::ButtonHiddenX, 0.01f);

    Collect();
    Step(1.0f);
    BoostManager::onOtherUIOpen.Invoke();
    Step(1.0f);
    EXPECT_NEAR(ButtonX(), MagnetBoostManager::ButtonHiddenX, 0.01f);
    BoostManager::onOtherUIClose.Invoke();
    Step(1.0f);
    EXPECT_NEAR(ButtonX(), MagnetBoostManager::ButtonShownX, 0.01f);
}

TEST_F(MagnetBoostManagerTest, ThePickupOpensThePanel) {
    engine::GameObject* pickup = engine::GameObject::Create("Magnet");
    // The second argument is null here, and the panel has to open all the same.
    MagnetBoostManager::onMagnetPickUpByPlayer.Invoke(pickup, nullptr);
    EXPECT_TRUE(PanelOpen());
    EXPECT_TRUE(WasTracked("magnet_booster_collectible_panel_opened"));
}

}  // namespace
