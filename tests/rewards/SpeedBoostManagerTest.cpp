/*
 * Drives the speed boost through its starts, its countdown and its end, and checks that each
 * effect it switches on is undone. Starts come from the on-screen button, the reception popup, the
 * wheel or a finished ad, and all feed one static remaining time that later starts extend. While
 * it is above zero, multipliers, colours, particles and extra waiters are in force; at zero they
 * go back and the button's cooldown begins. Configuration has to be set before Make, which builds
 * the manager and runs its Start.
 */
#include <gtest/gtest.h>

#include <string>

#include "TimedBoostFixture.h"
#include "core/service/RivalCustomer.h"
#include "platform/SaveFile.h"

namespace {

using boost_test::TimedBoostTest;

class SpeedBoostManagerTest : public TimedBoostTest {
protected:
    // Builds and starts in one go. Tests that need platforms call MakeSpeed and Wake themselves,
    // so the platforms are listed before the manager starts.
    void Make(int threshold = 0) {
        MakeSpeed(threshold);
        Wake();
    }
    // Skips references whose object is gone, so it can be lower than the size of spawnedWaiters.
    // The manager must already exist.
    int LiveBoostWaiters() const {
        int n = 0;
        for (const auto& w : speed->spawnedWaiters)
            if (w) ++n;
        return n;
    }
    float HolderAt() const { return speed->onScreenButtonRect->AnchoredPosition().x; }
};

TEST_F(SpeedBoostManagerTest, TheFirstStartAddsFortyFiveLaterOnesTheSceneTime) {
    Make();
    int started = 0;
    SpeedBoostManager::onSpeedBoostActivated.Subscribe([&] { ++started; });
    EXPECT_TRUE(speed->onScreenButtonFirst->gameObject->ActiveSelf());
    // The first start ever gives 45 s and is remembered in the save, which also retires the
    // separate first button. Later starts add the scene's 30 s to what is left: 45 + 30 = 75, then
    // 75 + 30 = 105.
    speed->ActivateFromOnScreenButton();
    EXPECT_FLOAT_EQ(SpeedBoostManager::speedBoostRemainingTime, 45.0f);
    EXPECT_TRUE(WasTracked("UISpeedBoostRewardedButton_clicked_first_time"));
    EXPECT_TRUE(SaveManager::I()->LoadFirstBoost(BoostStyle::Speed));
    EXPECT_FALSE(speed->onScreenButtonFirst->gameObject->ActiveSelf());
    EXPECT_FALSE(speed->onScreenButton->Enabled());

    ReceptionRewardedPopupButton::onReceptionPopupClicked.Invoke();
    EXPECT_FLOAT_EQ(SpeedBoostManager::speedBoostRemainingTime, 75.0f);
    EXPECT_TRUE(WasTracked("UISpeedBoostRewardedButton_clicked"));
    // The popup start has just reported this same event, so the reports are emptied first;
    // otherwise the check that a wheel start reports no click could not hold.
    Tarvelon::ClearReports();
    WheelOfFortuneManager::onSpeedBoostClaimed.Invoke();
    EXPECT_FLOAT_EQ(SpeedBoostManager::speedBoostRemainingTime, 105.0f);
    EXPECT_FALSE(WasTracked("UISpeedBoostRewardedButton_clicked"));
    EXPECT_EQ(started, 3);
    EXPECT_EQ(SpeedBoostManager::boostsStarted, 3);
    EXPECT_TRUE(BoostManager::IsAnyBoostActive());
}

TEST_F(SpeedBoostManagerTest, TheEffectsHoldWhileItRunsAndAllGoBackAtTheEnd) {
    Make();
    int ended = 0;
    SpeedBoostManager::onSpeedBoostDeactivated.Subscribe([&] { ++ended; });
    // Marks the first start as used, so this one lasts the scene's 30 s and not 45. The two long
    // steps below add up to 30.5 s, just past the end.
    SaveManager::I()->SaveFirstBoost(BoostStyle::Speed);
    speed->ActivateFromOnScreenButton();
    EXPECT_TRUE(SpeedBoostManager::isSpeedBoostActive);
    EXPECT_FLOAT_EQ(player->speedBoostMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(Waiter::speedBoostMultiplier, 1.6f);
    EXPECT_FLOAT_EQ(v2::Player::foodPickUpSpeedBoostMultiplier, 1.7f);
    EXPECT_TRUE(speed->playerFeatherParticle->ActiveSelf());
    EXPECT_TRUE(speed->playerTrailParticle->transform->Parent()->gameObject->ActiveSelf());
    // The fixture lists red as the only player colour, so whichever entry is picked, the result is
    // known.
    EXPECT_EQ(speed->playerTrailParticle->startColor, engine::Color::red());
    Step(1.5f);
    EXPECT_EQ(speed->playerMaterial->color, engine::Color::red());
    EXPECT_EQ(speed->blueWaiterMaterial->color, engine::Color::red());
    EXPECT_FALSE(speed->playerSpeedLootParticle->ActiveSelf());  // the burst is over
    EXPECT_EQ(speed->onScreenButtonText->text, "00:28");

    Step(29.0f);
    EXPECT_FALSE(SpeedBoostManager::isSpeedBoostActive);
    EXPECT_EQ(SpeedBoostManager::speedBoostRemainingTime, 0.0f);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(player->speedBoostMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(Waiter::speedBoostMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(v2::Player::foodPickUpSpeedBoostMultiplier, 1.0f);
    EXPECT_EQ(speed->onScreenButtonText->text, "VIP Day");
    EXPECT_EQ(speed->onScreenButtonFirstText->text, "VIP Day");
    EXPECT_FALSE(speed->playerFeatherParticle->ActiveSelf());
    EXPECT_FALSE(speed->playerTrailParticle->transform->Parent()->gameObject->ActiveSelf());
    EXPECT_TRUE(speed->onScreenButton->Enabled());
    EXPECT_TRUE(speed->innerAdIcon->ActiveSelf());
    // The colours are read 1.5 s after the switch, in both directions, which leaves time for a
    // gradual change to finish.
    Step(1.5f);
    EXPECT_EQ(speed->playerMaterial->color, engine::Color::white());
    EXPECT_EQ(speed->blueWaiterMaterial->color, engine::Color::black());
}

TEST_F(SpeedBoostManagerTest, BoostWaitersComeOncePerStartFromOffAndGoAtTheEnd) {
    // The manager comes first because AddPlatform lists a platform only when a speed manager
    // exists.
    MakeSpeed();
    AddPlatform("Burger");
    AddPlatform("Sushi");
    AddPlatform("Locked", false);
    Wake();
    speed->ActivateFromOnScreenButton();
    // Two waiters for each of the two active platforms; the inactive one gets none. The wheel
    // start that follows only extends the time, so the count stays at 4 instead of doubling.
    EXPECT_EQ(LiveBoostWaiters(), 4);
    WheelOfFortuneManager::onSpeedBoostClaimed.Invoke();
    EXPECT_EQ(LiveBoostWaiters(), 4);

    // A platform unlocked mid-boost gets its waiters at once.
    Platform* late = AddPlatform("Cafe");
    NewPlatformUnlock::onPlatformUnlockedForSpeedBoost.Invoke(late);
    EXPECT_EQ(LiveBoostWaiters(), 6);
    Frames(1);
    EXPECT_EQ(engine::FindObjectsOfType<Waiter>().size(), 6u);

    // The two starts gave 45 + 30 = 75 s, so 80 is past the end. After that, an unlocked platform
    // must no longer get waiters.
    Step(80.0f);
    EXPECT_FALSE(SpeedBoostManager::isSpeedBoostActive);
    EXPECT_TRUE(speed->spawnedWaiters.empty());
    EXPECT_TRUE(engine::FindObjectsOfType<Waiter>().empty());
    NewPlatformUnlock::onPlatformUnlockedForSpeedBoost.Invoke(AddPlatform("Pizza"));
    EXPECT_TRUE(speed->spawnedWaiters.empty());
}

TEST_F(SpeedBoostManagerTest, AnOrderABoostWaiterTookIsFreeAgainWhenItGoes) {
    MakeSpeed();
    AddPlatform("Burger");
    Wake();
    speed->ActivateFromOnScreenButton();
    Frames(1);
    ASSERT_EQ(LiveBoostWaiters(), 2);
    auto* waiter = speed->spawnedWaiters[0]->GetComponent<WaiterBase>();
    engine::GameObject* object = engine::GameObject::Create("Customer");
    auto* customer = object->AddComponent<RivalCustomer>();
    // Ties customer and waiter to each other by hand, as if the waiter had taken the order. The
    // assertion that the customer is not available comes before the end of the boost, so that the
    // later change can only be the manager's doing.
    customer->state = CustomerState::WANTS_TO_ORDER;
    customer->serveState = ServeState::WAITER_SERVING;
    customer->waiter = waiter;
    waiter->customer = customer;
    ASSERT_FALSE(customer->IsAvailable());
    speed->DeactivateSpeedBoost();
    EXPECT_TRUE(customer->IsAvailable());
    EXPECT_FALSE(customer->waiter);
}

TEST_F(SpeedBoostManagerTest, GoldenOrMagnetStartsAddFifteenOnlyWhileItRuns) {
    Make();
    int combos = 0;
    BoostManager::onBoostCombo.Subscribe([&] { ++combos; });
    // With no speed boost running, the event must neither add time nor count as a combo. Once one
    // runs, each of the two events adds 15: 45 + 15 + 15 = 75.
    GoldenBurgerBoostManager::onGolderBurgerActivatedForSound.Invoke();
    EXPECT_EQ(SpeedBoostManager::speedBoostRemainingTime, 0.0f);
    EXPECT_EQ(combos, 0);
    speed->ActivateFromOnScreenButton();
    GoldenBurgerBoostManager::onGolderBurgerActivatedForSound.Invoke();
    MagnetBoostManager::onMagnetBoostActivated.Invoke();
    EXPECT_FLOAT_EQ(SpeedBoostManager::speedBoostRemainingTime, 75.0f);
    EXPECT_EQ(combos, 2);
    EXPECT_EQ(speed->boostAddValueText->text, "+15");
    EXPECT_TRUE(speed->boostAddValueTextRect->gameObject->ActiveSelf());
}

TEST_F(SpeedBoostManagerTest, TheButtonWaitsForTheThresholdAndStaysWhileABoostRuns) {
    Make(100);
    Step(30.0f);
    EXPECT_FALSE(speed->onScreenButton->gameObject->ActiveSelf());
    EXPECT_FLOAT_EQ(HolderAt(), SpeedBoostManager::ButtonHiddenX);

    // A score equal to the threshold is enough. That it was reached is stored in the save, under
    // the key read below.
    wallet->lifetimeScore = 100;
    Step(1.5f);
    EXPECT_TRUE(SaveManager::LoadIfExists<bool>("SpeedBoostScoreCondition", false));
    EXPECT_TRUE(speed->onScreenButton->gameObject->ActiveSelf());
    EXPECT_NEAR(HolderAt(), SpeedBoostManager::ButtonShownX, 0.01f);

    // Offered 20 s; a boost started meanwhile keeps it until the boost ends.
    Step(10.0f);
    // Starts 10 s into the 20 s offer and, as a first start, lasts 45 s. After 40 s the offer
    // would long be over but the boost still runs, so the button stays; 6 s more pass the end and
    // it leaves.
    speed->ActivateFromOnScreenButton();
    Step(40.0f);
    EXPECT_TRUE(SpeedBoostManager::isSpeedBoostActive);
    EXPECT_NEAR(HolderAt(), SpeedBoostManager::ButtonShownX, 0.01f);
    Step(6.0f);
    EXPECT_FALSE(SpeedBoostManager::isSpeedBoostActive);
    EXPECT_FALSE(speed->onScreenButton->gameObject->ActiveSelf());
    EXPECT_NEAR(HolderAt(), SpeedBoostManager::ButtonHiddenX, 0.01f);

    // The cooldown runs only from the end of the boost.
    Step(55.0f);
    // The cooldown is 60 s, so the button is absent at 55 s and back at 65 s. A cooldown counted
    // from the end of the 20 s offer would already have run out here.
    EXPECT_FALSE(speed->onScreenButton->gameObject->ActiveSelf());
    Step(10.0f);
    EXPECT_TRUE(speed->onScreenButton->gameObject->ActiveSelf());

    // Another screen opening slides the holder away, and a land switch brings it back.
    BoostManager::onOtherUIOpen.Invoke();
    Step(0.5f);
    EXPECT_NEAR(HolderAt(), SpeedBoostManager::ButtonHiddenX, 0.01f);
    MapTransition::onLandSwitched.Invoke(LandType::BBQLand);
    Step(0.6f);
    EXPECT_NEAR(HolderAt(), SpeedBoostManager::ButtonShownX, 0.01f);
}

struct RemoteCase {
    const char* name;
    const char* document;
    float player, waiter, customer, food, duration;
};

class SpeedBoostRemoteTest : public SpeedBoostManagerTest,
                             public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(SpeedBoostRemoteTest, RemoteValuesApplyAndNonPositiveMultipliersKeepTheSceneValues) {
    const RemoteCase& c = GetParam();
    // Must come before Make, since the manager takes over remote values when it starts.
    UseAdConfig(c.document);
    Make();
    EXPECT_FLOAT_EQ(speed->playerSpeedBoostMultiplier, c.player);
    EXPECT_FLOAT_EQ(speed->waiterSpeedBoostMultiplier, c.waiter);
    EXPECT_FLOAT_EQ(SpeedBoostManager::customerSpeedBoostMultiplier, c.customer);
    EXPECT_FLOAT_EQ(speed->foodPickUpSpeedBoostMultiplier, c.food);
    EXPECT_FLOAT_EQ(speed->speedBoostTime, c.duration);
}

// Fields are judged one by one: a waiter multiplier of -1 keeps the scene's 1.6 while the duration
// of 20 beside it still applies. A duration that is absent, 0 or negative leaves the scene's 30.
// The customer multiplier has no scene value and rests at 1.0. The remote food key is spelt with a
// small u, unlike the C++ field, and has to match exactly.
INSTANTIATE_TEST_SUITE_P(
    Documents, SpeedBoostRemoteTest,
    ::testing::Values(RemoteCase{"NoBlock", R"({"value": {}})", 1.5f, 1.6f, 1.0f, 1.7f, 30.0f},
                      RemoteCase{"FullBlock",
                                 R"({"value": {"uiBoosters": {"playerSpeedBoostMultiplier": 2.0,
                       "waiterSpeedBoostMultiplier": 2.5, "customerSpeedBoostMultiplier": 3.0,
                       "foodPickupSpeedBoostMultiplier": 1.25, "speedBoostDuration": 40}}})",
                                 2.0f, 2.5f, 3.0f, 1.25f, 40.0f},
                      RemoteCase{"ZeroMultipliers",
                                 R"({"value": {"uiBoosters": {"waiterSpeedBoostMultiplier": -1,
                       "speedBoostDuration": 20}}})",
                                 1.5f, 1.6f, 1.0f, 1.7f, 20.0f},
                      RemoteCase{"NoDuration",
                                 R"({"value": {"uiBoosters": {"playerSpeedBoostMultiplier": 2}}})",
                                 2.0f, 1.6f, 1.0f, 1.7f, 30.0f},
                      RemoteCase{"ZeroDuration",
                                 R"({"value": {"uiBoosters": {"speedBoostDuration": 0}}})", 1.5f,
                                 1.6f, 1.0f, 1.7f, 30.0f},
                      RemoteCase{"NegativeDuration",
                                 R"({"value": {"uiBoosters": {"speedBoostDuration": -5}}})", 1.5f,
                                 1.6f, 1.0f, 1.7f, 30.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeedBoostManagerTest, OnlyAFinishedAdOfTheButtonStartsTheBoost) {
    Make();
    speedAd->RewardedAdResultCallback(QLRewardedAdResult::Skipped);
    speedAd->RewardedAdResultCallback(QLRewardedAdResult::Failed);
    EXPECT_FALSE(SpeedBoostManager::isSpeedBoostActive);
    speedAd->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    EXPECT_FLOAT_EQ(SpeedBoostManager::speedBoostRemainingTime, 45.0f);
    EXPECT_TRUE(WasTracked("UISpeedBoostRewardedButton_completed"));
}

// A remote block without a length: every start still ends on time, and the
// hub no longer reports a boost once it has.
TEST_F(SpeedBoostManagerTest, ABlockWithoutALengthStillEndsEveryStart) {
    UseAdConfig(R"({"value": {"uiBoosters": {"customerSpeedBoostMultiplier": 2.0}}})");
    Make();
    // Without this the first pass would last 45 s and still be running after the 31 s step. The
    // second pass shows that an ended boost can be started again and ends the same way.
    SaveManager::I()->SaveFirstBoost(BoostStyle::Speed);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        WheelOfFortuneManager::onSpeedBoostClaimed.Invoke();
        EXPECT_TRUE(SpeedBoostManager::isSpeedBoostActive);
        Step(31.0f);
        EXPECT_FALSE(SpeedBoostManager::isSpeedBoostActive);
        EXPECT_FALSE(BoostManager::IsAnyBoostActive());
        EXPECT_FLOAT_EQ(Waiter::speedBoostMultiplier, 1.0f);
    }
}

// A scene length of 0 switches the boost on with no time: it ends on the next
// frame instead of staying on with nothing to count down.
TEST_F(SpeedBoostManagerTest, AStartWithNoTimeEndsAtTheNextFrame) {
    Make();
    speed->speedBoostTime = 0.0f;
    // With the first start used up, the wheel start takes the scene time, which is now 0. That
    // value is set after Make because the fixture writes 30 there.
    SaveManager::I()->SaveFirstBoost(BoostStyle::Speed);
    int ended = 0;
    SpeedBoostManager::onSpeedBoostDeactivated.Subscribe([&] { ++ended; });
    WheelOfFortuneManager::onSpeedBoostClaimed.Invoke();
    // Far less than a second, so the boost must end without waiting for a one-second tick.
    Step(0.25f);
    EXPECT_FALSE(SpeedBoostManager::isSpeedBoostActive);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(Waiter::speedBoostMultiplier, 1.0f);
    EXPECT_TRUE(speed->onScreenButton->Enabled());
}

}  // namespace
