/*
 * Drives the golden burger boost through events, button calls and simulated ticks, then checks
 * time left, button state, tray, money, food looks and tracking. Make builds the manager with a
 * score threshold and wakes it, StartFrom begins a boost by one of three paths, and Ticks runs the
 * clock down. A test that wants a path's own time calls SpendFirstUse before the start, because
 * the first one lasts 45 seconds whatever the path. The remote tests at the end load a config
 * document before they build the manager, so that it wakes with those values.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TimedBoostFixture.h"
#include "platform/SaveFile.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using boost_test::TimedBoostTest;

enum class Path { Panel, Button, Wheel };

// Panel and Wheel go through static events, so the manager must already be awake and listening.
// Only Button uses the golden pointer, and it calls the manager directly without any advert
// result.
void StartFrom(Path path, GoldenBurgerBoostManager* golden) {
    switch (path) {
        case Path::Panel:
            BoostManager::onBoostActivated.Invoke(
                BoostSettings::WithStyle(BoostStyle::GoldenBurger));
            break;
        case Path::Button:
            golden->ActivateFromOnScreenButton();
            break;
        case Path::Wheel:
            WheelOfFortuneManager::onGoldenBurgerBoostClaimed.Invoke();
            break;
    }
}

class GoldenBurgerBoostManagerTest : public TimedBoostTest {
protected:
    // The threshold is the lifetime score at which the button may be offered. With the default of
    // 0 the offer stands from the start, while a huge value keeps the button logic still for the
    // whole test.
    void Make(int threshold = 0) {
        MakeGolden(threshold);
        Wake();
    }
    // Marks the one-off 45 second start as used. Starts after this get the path's own time: 30
    // seconds from the panel or the wheel, 60 from the button.
    static void SpendFirstUse() { SaveManager::I()->SaveFirstBoost(BoostStyle::GoldenBurger); }
    // The event goes out before currentLand changes, so a listener that reads currentLand during
    // the call still sees the land being left.
    static void SwitchLand(LandType land) {
        MapTransition::onLandSwitched.Invoke(land);
        MapTransition::currentLand = land;
    }
    // Returns the burgers in the order they went on the tray, so a test can later tell the very
    // same objects from mere lookalikes.
    std::vector<engine::GameObject*> CarryBurgers(int n) {
        std::vector<engine::GameObject*> out;
        for (int i = 0; i < n; ++i) out.push_back(Carry(player, "Burger"));
        return out;
    }
    // Needs both the visible object and the exact text, since a hidden banner could still hold the
    // text of an earlier bonus.
    bool AddedBannerShows(const std::string& text) const {
        return golden->boostAddValueTextRect->gameObject->ActiveSelf() &&
               golden->boostAddValueText->text == text;
    }
};

struct DurationCase {
    const char* name;
    Path path;
    // False leaves the first use open, which makes the expected time 45 whatever the path. True
    // gives the path's own time.
    bool firstSpent;
    float seconds;
    const char* tracked;  // may be null
};

class GoldenBoostDurationTest : public GoldenBurgerBoostManagerTest,
                                public ::testing::WithParamInterface<DurationCase> {};

TEST_P(GoldenBoostDurationTest, TheFirstStartLastsFortyFiveThenThePathsTime) {
    const DurationCase& c = GetParam();
    Make();
    if (c.firstSpent) SpendFirstUse();
    int sounds = 0;
    GoldenBurgerBoostManager::onGolderBurgerActivatedForSound.Subscribe([&] { ++sounds; });
    StartFrom(c.path, golden);
    EXPECT_FLOAT_EQ(GoldLeft(), c.seconds);
    EXPECT_TRUE(GoldenBurgerBoostManager::isBurgerGold);
    EXPECT_EQ(GoldenBurgerBoostManager::goldenBurgerActiveLands,
              std::vector<LandType>{LandType::BurgerLand});
    EXPECT_TRUE(SaveManager::I()->LoadFirstBoost(BoostStyle::GoldenBurger));
    EXPECT_EQ(golden->uiBoosterStates[LandType::BurgerLand], UIBoostState::OnScreenActive);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(GoldenBurgerBoostManager::boostsStarted, 1);
    // The wheel rows carry null because a wheel start has no event to look for here. They get the
    // opposite check below.
    if (c.tracked) {
        EXPECT_TRUE(WasTracked(c.tracked)) << c.tracked;
    }
    // A wheel prize uses up the first start like the others, but it must not be logged as a panel
    // activation or a collected pickup.
    if (c.path == Path::Wheel) {
        EXPECT_FALSE(WasTracked("golden_boost_first_time_activated"));
        EXPECT_FALSE(WasTracked("income_booster_collectible_collected"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, GoldenBoostDurationTest,
    ::testing::Values(DurationCase{"PanelFirst", Path::Panel, false, 45.0f,
                                   "golden_boost_first_time_activated"},
                      DurationCase{"ButtonFirst", Path::Button, false, 45.0f,
                                   "golden_boost_first_time_activated"},
                      DurationCase{"WheelFirst", Path::Wheel, false, 45.0f, nullptr},
                      DurationCase{"PanelLater", Path::Panel, true, 30.0f,
                                   "income_booster_collectible_collected"},
                      DurationCase{"ButtonLater", Path::Button, true, 60.0f,
                                   "UIGoldenBoostRewardedButton_clicked"},
                      DurationCase{"WheelLater", Path::Wheel, true, 30.0f, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoldenBurgerBoostManagerTest, APanelOrWheelStartOverARunningBoostAddsAButtonStartResets) {
    Make();
    SpendFirstUse();
    StartFrom(Path::Panel, golden);
    Ticks(5);
    // The sums from here: 30 - 5 = 25, a panel start makes 25 + 30 = 55, and the wheel makes 55 +
    // 30 = 85. The button then sets 60 outright, which here even shortens the boost.
    EXPECT_FLOAT_EQ(GoldLeft(), 25.0f);
    StartFrom(Path::Panel, golden);
    EXPECT_FLOAT_EQ(GoldLeft(), 55.0f);
    EXPECT_TRUE(AddedBannerShows("+30"));
    StartFrom(Path::Wheel, golden);
    EXPECT_FLOAT_EQ(GoldLeft(), 85.0f);
    StartFrom(Path::Button, golden);
    EXPECT_FLOAT_EQ(GoldLeft(), 60.0f);
    // Extensions and resets count as starts too, so the total is 4 although the boost never
    // stopped.
    EXPECT_EQ(GoldenBurgerBoostManager::boostsStarted, 4);
}

TEST_F(GoldenBurgerBoostManagerTest, AFortyFiveSecondBoostCountsDownAndEndsOnTheFortySixthTick) {
    Make();
    int ended = 0;
    GoldenBurgerBoostManager::onGoldenBurgerDeactive.Subscribe([&](LandType) { ++ended; });
    StartFrom(Path::Button, golden);
    Ticks(1);
    EXPECT_EQ(golden->onScreenButtonText->text, "00:44");
    EXPECT_NE(golden->onScreenButtonTextFirst->text, "00:44");  // its button is hidden now
    Ticks(44);
    // After tick 45 the label and the button state have already moved on, but the land is still
    // gold and no end event has gone out. The end comes one tick later, which is why tests that
    // want a finished boost run its length plus one: 31, 46 or 61 ticks.
    EXPECT_EQ(golden->onScreenButtonText->text, "Gold Rush");
    EXPECT_EQ(golden->uiBoosterStates[LandType::BurgerLand], UIBoostState::NotOnScreen);
    EXPECT_TRUE(GoldenBurgerBoostManager::isBurgerGold);
    EXPECT_EQ(ended, 0);
    Ticks(1);
    EXPECT_FALSE(GoldenBurgerBoostManager::isBurgerGold);
    EXPECT_TRUE(GoldenBurgerBoostManager::goldenBurgerActiveLands.empty());
    EXPECT_EQ(ended, 1);
    engine->StepFrames(1, boost_test::kQuarter);
    EXPECT_NEAR(HolderX(golden->onScreenButtonRect), GoldenBurgerBoostManager::ButtonHiddenX,
                0.01f);
}

TEST_F(GoldenBurgerBoostManagerTest, TheTrayHoldsGoldenFoodWhileItRunsAndGetsItsFoodsBack) {
    Make();
    const std::vector<engine::GameObject*> burgers = CarryBurgers(2);
    StartFrom(Path::Panel, golden);
    // The start takes the player's own foods off the tray and parks them, without a parent, until
    // the boost ends.
    EXPECT_EQ(golden->oldFoodsOnTrayList.size(), 2u);
    EXPECT_EQ(burgers[0]->transform->Parent(), nullptr);
    Frames(6);
    EXPECT_EQ(TrayCount(), 5);
    EXPECT_EQ(GoldenOnTray(), 5);
    GoldenBurgerBoostManager::onFoodServed.Invoke();
    Frames(1);
    // The event only reports a serve and the test takes nothing off the tray, so the replacement
    // food brings the count from 5 to 6.
    EXPECT_EQ(GoldenOnTray(), 6);

    // This was a first use, so 45 ticks plus the one that ends the boost.
    Ticks(46);
    Frames(1);
    EXPECT_EQ(TrayCount(), 2);
    // The same object must come back in the same place, not a fresh copy.
    EXPECT_EQ(player->foodOnTray[0].Get(), burgers[0]);
    EXPECT_EQ(burgers[1]->transform->Parent(), player->tray->transform);
    EXPECT_TRUE(golden->oldFoodsOnTrayList.empty());
    // No golden food comes for a serve once the boost is over.
    GoldenBurgerBoostManager::onFoodServed.Invoke();
    Frames(1);
    EXPECT_EQ(TrayCount(), 2);
}

TEST_F(GoldenBurgerBoostManagerTest, AStartTellsRunningByTimeLeftNotByTheStuckButtonState) {
    // Below the lifetime threshold nothing moves the button state on: it stays
    // OnScreenActive after the boost has ended.
    Make(1000000);
    SpendFirstUse();
    StartFrom(Path::Panel, golden);
    // The first use is spent, so the panel gave 30 seconds and the 31st tick ends them.
    Ticks(31);
    ASSERT_FALSE(GoldenBurgerBoostManager::isBurgerGold);
    ASSERT_EQ(golden->uiBoosterStates[LandType::BurgerLand], UIBoostState::OnScreenActive);
    Frames(1);
    // Had this start trusted the button state, it would have taken the boost for a running one. It
    // has to act as a fresh start, with 30 seconds and a newly filled tray of 5.
    StartFrom(Path::Panel, golden);
    EXPECT_FLOAT_EQ(GoldLeft(), 30.0f);
    Frames(6);
    EXPECT_EQ(GoldenOnTray(), 5);
}

TEST_F(GoldenBurgerBoostManagerTest, ARefillWhileFoodsAreParkedKeepsThemAndClearsTheTray) {
    Make();
    SpendFirstUse();
    const std::vector<engine::GameObject*> burgers = CarryBurgers(2);
    StartFrom(Path::Panel, golden);
    Frames(6);
    StartFrom(Path::Button, golden);
    // The tray holds golden food at this second start. Parking that as well would mix it with the
    // player's own burgers, so the list must still hold just the first two.
    ASSERT_EQ(golden->oldFoodsOnTrayList.size(), 2u);
    EXPECT_EQ(golden->oldFoodsOnTrayList[0].Get(), burgers[0]);
    Frames(6);
    EXPECT_EQ(TrayCount(), 5);
    // The button start set the time to 60, so it takes 61 ticks to reach the end.
    Ticks(61);
    Frames(1);
    EXPECT_EQ(TrayCount(), 2);
    EXPECT_EQ(GoldenOnTray(), 0);
}

TEST_F(GoldenBurgerBoostManagerTest, AnEndElsewhereLeavesTheTrayAndAReturnRefillsIt) {
    Make();
    SpendFirstUse();
    const std::vector<engine::GameObject*> burgers = CarryBurgers(2);
    StartFrom(Path::Panel, golden);
    Frames(6);
    // A Ref turns false once its object is destroyed, which the raw pointers in burgers cannot
    // show.
    const engine::Ref<engine::GameObject> parked = burgers[0];
    SwitchLand(LandType::BBQLand);
    // Parked foods that will not come back are gone, not left under the floor.
    EXPECT_TRUE(golden->oldFoodsOnTrayList.empty());
    Frames(1);
    EXPECT_FALSE(parked);
    EXPECT_EQ(TrayCount(), 0);  // the land switch empties the tray

    // The boost kept running in BurgerLand while the player was away, so coming back fills the
    // tray with golden food again without a new start.
    SwitchLand(LandType::BurgerLand);
    Frames(7);
    EXPECT_EQ(GoldenOnTray(), 5);

    SwitchLand(LandType::BBQLand);
    Frames(1);
    Carry(player, "Ribs");
    // The boost runs out while the player stands in another land. The ribs carried there must stay
    // on the tray, and the money text must not appear.
    Ticks(31);
    EXPECT_FALSE(GoldenBurgerBoostManager::isBurgerGold);
    EXPECT_EQ(TrayCount(), 1);
    EXPECT_FALSE(golden->totalGainedMoneyText->gameObject->ActiveSelf());
}

TEST_F(GoldenBurgerBoostManagerTest, GoldMoneyAddsUpPerLandAndShowsAtTheEnd) {
    Make();
    SpendFirstUse();
    GoldenBurgerBoostManager::onGoldenBurgerMoneyGet.Invoke(LandType::BurgerLand, 10);
    // Money reported without a running boost is dropped, so the total below is 10 + 15 = 25 and
    // not 35.
    EXPECT_EQ(golden->totalGainedMoneyDict[LandType::BurgerLand], 0);  // no boost yet
    StartFrom(Path::Panel, golden);
    GoldenBurgerBoostManager::onGoldenBurgerMoneyGet.Invoke(LandType::BurgerLand, 10);
    GoldenBurgerBoostManager::onGoldenBurgerMoneyGet.Invoke(LandType::BurgerLand, 15);
    EXPECT_EQ(golden->totalGainedMoneyText->text, "+25$");
    EXPECT_TRUE(golden->totalGainedMoneyText->gameObject->ActiveSelf());
    EXPECT_EQ(golden->totalGainedMoneyDict[LandType::BBQLand], 0);
    Ticks(31);
    EXPECT_EQ(golden->totalGainedMoneyOnTopText->text, "+25");
    EXPECT_TRUE(golden->totalGaineyMoneyOnTopBackground->gameObject->ActiveSelf());
    // The end shows the total in the top banner and sets the land's sum back to 0, so the next
    // boost counts from nothing.
    EXPECT_EQ(golden->totalGainedMoneyDict[LandType::BurgerLand], 0);
    Step(4.5f);
    EXPECT_FALSE(golden->totalGaineyMoneyOnTopBackground->gameObject->ActiveSelf());
}

TEST_F(GoldenBurgerBoostManagerTest, ASpeedOrMagnetStartAddsFifteenToEveryRunningLand) {
    Make();
    SpendFirstUse();
    int combos = 0;
    BoostManager::onBoostCombo.Subscribe([&] { ++combos; });
    // With no golden boost running there is nothing to extend, so the speed start must not count
    // as a combo.
    SpeedBoostManager::onSpeedBoostActivated.Invoke();
    EXPECT_EQ(combos, 0);

    StartFrom(Path::Panel, golden);
    SwitchLand(LandType::WineLand);
    StartFrom(Path::Panel, golden);
    MagnetBoostManager::onMagnetBoostActivated.Invoke();
    // Both lands had 30 seconds and gain 15 each, no matter where the player stands. BBQLand has
    // no boost, and the bonus must not start one there.
    EXPECT_FLOAT_EQ(GoldLeft(LandType::BurgerLand), 45.0f);
    EXPECT_FLOAT_EQ(GoldLeft(LandType::WineLand), 45.0f);
    EXPECT_FLOAT_EQ(GoldLeft(LandType::BBQLand), 0.0f);
    // One combo is reported for each extended land, so a single magnet start gives two.
    EXPECT_EQ(combos, 2);
    EXPECT_TRUE(AddedBannerShows("+15"));
    EXPECT_TRUE(GoldenBurgerBoostManager::isWineGold);
}

TEST_F(GoldenBurgerBoostManagerTest, ButtonIsNeverOfferedBelowTheThreshold) {
    Make(500);
    Ticks(30);
    // Thirty ticks would have used up a 20 tick offer. The full 20 shows that the offer does not
    // count down while the score is too low.
    EXPECT_FLOAT_EQ(golden->uiBoosterExpires[LandType::BurgerLand], 20.0f);
    EXPECT_FLOAT_EQ(HolderX(golden->onScreenButtonRect), GoldenBurgerBoostManager::ButtonHiddenX);
    EXPECT_FALSE(engine::SaveFile().KeyExists("GoldenBoostScoreCondition"));

    // The tick that meets it saves the flag and offers BurgerLand's button, wherever the player is.
    MapTransition::currentLand = LandType::WineLand;
    wallet->lifetimeScore = 500;
    Ticks(1);
    EXPECT_TRUE(SaveManager::LoadIfExists<bool>("GoldenBoostScoreCondition", false));
    EXPECT_EQ(golden->uiBoosterStates[LandType::BurgerLand], UIBoostState::OnScreenInactive);
    Frames(40);
    EXPECT_NEAR(HolderX(golden->onScreenButtonRect), GoldenBurgerBoostManager::ButtonShownX, 0.01f);
}

TEST_F(GoldenBurgerBoostManagerTest, TheButtonIsOfferedTwentyTicksAwaySixtyThenOfferedAgain) {
    Make();
    const LandType burger = LandType::BurgerLand;
    Ticks(19);
    EXPECT_EQ(golden->uiBoosterStates[burger], UIBoostState::OnScreenInactive);
    EXPECT_TRUE(golden->onScreenButton->Enabled());
    // The 20th tick withdraws the offer. After 19 the button was still up and could be pressed.
    Ticks(1);
    EXPECT_EQ(golden->uiBoosterStates[burger], UIBoostState::NotOnScreen);
    Step(0.5f);
    EXPECT_NEAR(HolderX(golden->onScreenButtonRect), GoldenBurgerBoostManager::ButtonHiddenX,
                0.01f);

    // Another panel closing brings back only a boost or an offer.
    BoostManager::onOtherUIClose.Invoke();
    Step(0.5f);
    EXPECT_NEAR(HolderX(golden->onScreenButtonRect), GoldenBurgerBoostManager::ButtonHiddenX,
                0.01f);

    // The button is still away after these 58 ticks and the two half-second steps before them. The
    // very next tick offers it again.
    Ticks(58);
    EXPECT_EQ(golden->uiBoosterStates[burger], UIBoostState::NotOnScreen);
    Ticks(1);
    EXPECT_EQ(golden->uiBoosterStates[burger], UIBoostState::OnScreenInactive);
    Step(0.5f);
    EXPECT_NEAR(HolderX(golden->onScreenButtonRect), GoldenBurgerBoostManager::ButtonShownX, 0.01f);

    // Another panel slides an offered button out of view, and closing that panel brings it back
    // because the offer still stands. The earlier close found no offer and so left the button
    // hidden.
    BoostManager::onOtherUIOpen.Invoke();
    Step(0.5f);
    EXPECT_NEAR(HolderX(golden->onScreenButtonRect), GoldenBurgerBoostManager::ButtonHiddenX,
                0.01f);
    BoostManager::onOtherUIClose.Invoke();
    Step(0.5f);
    EXPECT_NEAR(HolderX(golden->onScreenButtonRect), GoldenBurgerBoostManager::ButtonShownX, 0.01f);
}

TEST_F(GoldenBurgerBoostManagerTest, ARunningBoostTakesNoPressesAndTheFreeButtonGoesAfterUse) {
    Make();
    // While the first use is open, a separate free button is shown and the advert icon stays
    // hidden.
    EXPECT_TRUE(golden->onScreenButtonFirst->gameObject->ActiveSelf());
    EXPECT_FALSE(golden->innerAdIcon->ActiveSelf());
    ASSERT_TRUE(golden->onScreenButtonFirst->Click());
    EXPECT_FLOAT_EQ(GoldLeft(), 45.0f);
    EXPECT_FALSE(golden->onScreenButtonFirst->gameObject->ActiveSelf());
    EXPECT_FALSE(golden->onScreenButton->Enabled());
    EXPECT_FALSE(golden->innerAdIcon->ActiveSelf());
    // Once the first boost of 45 seconds has ended, the normal button takes presses again and
    // shows the advert icon, as the free start is gone.
    Ticks(46);
    EXPECT_TRUE(golden->onScreenButton->Enabled());
    EXPECT_TRUE(golden->innerAdIcon->ActiveSelf());
}

struct AdResultCase {
    const char* name;
    QLRewardedAdResult result;
    bool starts;
};

class UIGoldenBoostRewardedButtonTest : public GoldenBurgerBoostManagerTest,
                                        public ::testing::WithParamInterface<AdResultCase> {};

// The first use is spent beforehand, so a finished advert gives the button's 60 seconds rather
// than 45. Any other result leaves the time at 0 and logs no completion.
TEST_P(UIGoldenBoostRewardedButtonTest, OnlyAFinishedAdStartsTheBoost) {
    Make();
    SpendFirstUse();
    goldenAd->RewardedAdResultCallback(GetParam().result);
    EXPECT_EQ(GoldenBurgerBoostManager::isBurgerGold, GetParam().starts);
    EXPECT_FLOAT_EQ(GoldLeft(), GetParam().starts ? 60.0f : 0.0f);
    EXPECT_EQ(WasTracked("UIGoldenBoostRewardedButton_completed"), GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(
    Results, UIGoldenBoostRewardedButtonTest,
    ::testing::Values(AdResultCase{"Finished", QLRewardedAdResult::Finished, true},
                      AdResultCase{"Skipped", QLRewardedAdResult::Skipped, false},
                      AdResultCase{"Failed", QLRewardedAdResult::Failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoldenBurgerBoostManagerTest, ThePickupOpensThePanelWithItsTime) {
    Make();
    engine::GameObject* pickup = engine::GameObject::Create("Pickup");
    std::string explanation;
    // The panel's text is caught from the event, as it is the text that tells the player how long
    // the boost will last. It has to follow the same first-use rule as the start itself: 45, then
    // 30.
    BoostManager::onBoostPanelActivate.Subscribe(
        [&](const BoostSettings& b, engine::GameObject*) { explanation = b.explanation; });
    GoldenBurgerBoostManager::onGoldenBurgerPickUpByPlayer.Invoke(pickup, player->transform);
    EXPECT_EQ(explanation, "Activate Gold Rush for 45 seconds!");
    EXPECT_TRUE(WasTracked("income_booster_collectible_panel_opened"));
    SpendFirstUse();
    GoldenBurgerBoostManager::onGoldenBurgerPickUpByPlayer.Invoke(pickup, player->transform);
    EXPECT_EQ(explanation, "Activate Gold Rush for 30 seconds!");

    BoostManager::onBoostSpawn.Invoke(Customer({4.0f, 0.0f, 0.0f}), BoostStyle::GoldenBurger);
    // This manager must answer only spawns of its own style. Two are announced, and just one
    // pickup may appear.
    BoostManager::onBoostSpawn.Invoke(Customer({4.0f, 0.0f, 0.0f}), BoostStyle::Magnet);
    Frames(1);
    ASSERT_EQ(Pickups().size(), 1u);
    EXPECT_TRUE(Pickups()[0]->CompareTag("GoldenBurger"));
}

// ---- Foods and orders ----

TEST_F(GoldenBurgerBoostManagerTest, FoodsOfAGoldLandLookGoldAndComeBack) {
    Make();
    engine::GameObject* ribsTemplate = GildableTemplate("Ribs", LandType::BBQLand);
    engine::GameObject* ribs = engine::Instantiate(ribsTemplate);
    engine::GameObject* burger =
        engine::Instantiate(GildableTemplate("Burger", LandType::BurgerLand));
    Frames(1);
    auto* renderer = ribs->GetComponent<engine::MeshRenderer>();
    // Kept from before the gilding, so that the end can be checked to restore every material slot.
    const auto own = renderer->SharedMaterials();

    GoldenBurgerBoostManager::onGoldenBurgerActive.Invoke(LandType::BBQLand, golden->goldMaterial,
                                                          golden->goldParticle.Get());
    // The event is sent twice on purpose: gilding a food that is already gold must not add a
    // second particle.
    GoldenBurgerBoostManager::onGoldenBurgerActive.Invoke(LandType::BBQLand, golden->goldMaterial,
                                                          golden->goldParticle.Get());
    EXPECT_EQ(ribs->tag, "GoldenFood");
    EXPECT_EQ(renderer->SharedMaterials().front(), golden->goldMaterial);
    EXPECT_EQ(ribs->transform->ChildCount(), 1);  // one particle, however often
    // The burger belongs to another land, so an event for BBQLand leaves it alone.
    EXPECT_EQ(burger->tag, "Burger");

    GoldenBurgerBoostManager::onGoldenBurgerDeactive.Invoke(LandType::BBQLand);
    Frames(1);
    EXPECT_EQ(ribs->tag, "Ribs");
    EXPECT_EQ(renderer->SharedMaterials(), own);
    EXPECT_EQ(ribs->transform->ChildCount(), 0);
}

// A regild leaves a food that shares the gold alone, but one whose slots
// moved off the shared gold (an own copy, a slot replaced) wears it again.
TEST_F(GoldenBurgerBoostManagerTest, ARegildPutsTheGoldBackOnAFoodThatLostIt) {
    Make();
    engine::GameObject* ribs = engine::Instantiate(GildableTemplate("Ribs", LandType::BBQLand));
    Frames(1);
    auto* renderer = ribs->GetComponent<engine::MeshRenderer>();
    auto regild = [&] {
        GoldenBurgerBoostManager::onGoldenBurgerActive.Invoke(
            LandType::BBQLand, golden->goldMaterial, golden->goldParticle.Get());
    };
    regild();
    ASSERT_EQ(renderer->SharedMaterials().front(), golden->goldMaterial);

    // Called for its side effect alone: asking for the material gives this renderer a private
    // copy, so its slot no longer holds the shared gold.
    renderer->GetMaterial();  // the renderer's own copy of the gold
    ASSERT_NE(renderer->SharedMaterials().front(), golden->goldMaterial);
    regild();
    EXPECT_EQ(renderer->SharedMaterials().front(), golden->goldMaterial);

    const auto plate = std::make_shared<engine::Material>("Plate");
    // The first slot is still gold here and only the second differs, so a check of the front slot
    // alone would miss it. The regild must put gold in both.
    renderer->SetSharedMaterials({golden->goldMaterial, plate});
    regild();
    EXPECT_EQ(renderer->SharedMaterials(),
              (std::vector<std::shared_ptr<engine::Material>>(2, golden->goldMaterial)));
}

TEST_F(GoldenBurgerBoostManagerTest, FoodPickedUpOnAGoldLandTurnsGold) {
    Make();
    StartFrom(Path::Panel, golden);
    // These foods are made after the boost began, so they missed its activation event. The pickup
    // event is what turns them gold, and only those whose land is running.
    engine::GameObject* burger =
        engine::Instantiate(GildableTemplate("Burger", LandType::BurgerLand));
    engine::GameObject* ribs = engine::Instantiate(GildableTemplate("Ribs", LandType::BBQLand));
    Frames(1);
    v2::Player::onPlayerPickedUpFood.Invoke("Burger");
    EXPECT_EQ(burger->tag, "GoldenFood");
    EXPECT_EQ(ribs->tag, "Ribs");
    // The tag is put back by hand so that the waiter's event can be seen to set it a second time.
    burger->tag = "Burger";
    GoldenBurgerBoostManager::onGoldenBurgerPickUpByWaiter.Invoke();
    EXPECT_EQ(burger->tag, "GoldenFood");
}

TEST_F(GoldenBurgerBoostManagerTest, AGoldenOrderGetsItsDecorationOnceAndLosesItAtTheEnd) {
    Make();
    engine::GameObject* bubble = engine::GameObject::Create("OrderSprite");
    int turned = 0;
    std::string picture;
    GoldenBurgerBoostManager::onGoldenBurgerActivatedForCustomers.Subscribe(
        [&](engine::GameObject*, std::string sprite) {
            ++turned;
            picture = sprite;
        });
    GoldenBurgerBoostManager::onCustomerOrderStateStarted.Invoke(bubble, LandType::BurgerLand);
    EXPECT_EQ(turned, 0);
    EXPECT_EQ(bubble->transform->ChildCount(), 0);

    StartFrom(Path::Panel, golden);
    // Counting starts afresh so that the 1 below comes from the order event alone and not from the
    // boost's start.
    turned = 0;
    GoldenBurgerBoostManager::onCustomerOrderStateStarted.Invoke(bubble, LandType::BurgerLand);
    EXPECT_EQ(turned, 1);
    EXPECT_EQ(picture, "golden_background");
    ASSERT_EQ(bubble->transform->ChildCount(), 2);  // sparkle and holder
    // The index relies on the order in which the decoration is added: sparkle first, then the
    // holder with the food picture.
    engine::Transform* holder = bubble->transform->Children()[1];
    EXPECT_EQ(holder->LocalPosition(), (engine::Vector3{0.0f, -0.03f, -0.03f}));
    ASSERT_GE(holder->ChildCount(), 1);
    EXPECT_EQ(holder->Children()[0]->gameObject->GetComponent<engine::SpriteRenderer>()->sprite,
              "golden_food");
    // The same order announced again must find its decoration and not add another pair.
    GoldenBurgerBoostManager::onCustomerOrderStateStarted.Invoke(bubble, LandType::BurgerLand);
    EXPECT_EQ(bubble->transform->ChildCount(), 2);

    v2::customer::OrderState::onGoldenBurgerBoostFinished.Invoke(bubble);
    EXPECT_EQ(bubble->transform->ChildCount(), 0);
}

}  // namespace

namespace {

using boost_test::TimedBoostTest;

// Each test calls UseAdConfig before MakeGolden and Wake, since the manager is expected to have
// the remote values once it is awake.
class GoldenBoostRemoteTest : public TimedBoostTest {};

TEST_F(GoldenBoostRemoteTest, TheUiBoostersBlockSetsTheTimesAndAPositiveMultiplier) {
    UseAdConfig(R"({"value": {"uiBoosters": {"incomeBoostMultiplier": 3, "incomeBoostDuration": 40,
        "incomeBoostDurationForUI": 90, "incomeBoostExpireTime": 12, "incomeBoostCooldown": 33,
        "incomeBoostMinLifetimeScore": 77}}})");
    ASSERT_TRUE(AdRemoteConfig::I()->GetUIBoostersConfig());
    MakeGolden();
    Wake();
    // The six numbers in the document all differ, so a value read into the wrong field fails a
    // check.
    EXPECT_EQ(GoldenBurgerBoostManager::goldenBurgerBoostMultiplier, 3);
    EXPECT_FLOAT_EQ(golden->goldenBurgerBoostTime, 40.0f);
    EXPECT_FLOAT_EQ(golden->goldenBurgerBoostTimeForUI, 90.0f);
    EXPECT_EQ(golden->onScreenBoostOnScreenTime, 12);
    EXPECT_EQ(golden->onScreenBoostAppearAgainTime, 33);
    EXPECT_EQ(golden->uiButtonConditionScore, 77);
}

TEST_F(GoldenBoostRemoteTest, AMissingMultiplierKeepsTheSceneOneAndNoBlockKeepsEverything) {
    UseAdConfig(R"({"value": {"uiBoosters": {"incomeBoostDuration": 40}}})");
    MakeGolden();
    Wake();
    // The field reads 0 here; gold customers would pay nothing.
    EXPECT_EQ(GoldenBurgerBoostManager::goldenBurgerBoostMultiplier,
              golden->goldenBurgerMoneyMultiplier);
    EXPECT_FLOAT_EQ(golden->goldenBurgerBoostTime, 40.0f);

    // A document with a different block only must count as having no UI booster settings, rather
    // than as a block full of zeros.
    UseAdConfig(R"({"value": {"collectibleBoosters": {}}})");
    EXPECT_FALSE(AdRemoteConfig::I()->GetUIBoostersConfig());
}

// Lengths that are missing, 0 or negative keep the scene's: a watched advert
// must not buy a boost of one tick.
TEST_F(GoldenBoostRemoteTest, NonPositiveOrMissingLengthsKeepTheSceneOnes) {
    const std::vector<std::pair<const char*, const char*>> documents = {
        {"missing", R"({"value": {"uiBoosters": {"incomeBoostMultiplier": 3}}})"},
        {"zero", R"({"value": {"uiBoosters": {"incomeBoostDuration": 0,
            "incomeBoostDurationForUI": 0}}})"},
        {"negative", R"({"value": {"uiBoosters": {"incomeBoostDuration": -10,
            "incomeBoostDurationForUI": -1}}})"},
    };
    // Each round builds its own manager and destroys it at the end, so that no earlier one is left
    // listening. SCOPED_TRACE puts the row's name into a failure message.
    for (const auto& [name, document] : documents) {
        SCOPED_TRACE(name);
        UseAdConfig(document);
        MakeGolden();
        Wake();
        // 30 and 60 are the scene's own lengths, so neither the 0 nor the negative numbers got
        // through.
        EXPECT_FLOAT_EQ(golden->goldenBurgerBoostTime, 30.0f);
        EXPECT_FLOAT_EQ(golden->goldenBurgerBoostTimeForUI, 60.0f);
        engine::Destroy(golden);
        Wake();
    }
}

}  // namespace
