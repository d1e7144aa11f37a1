/*
 * Runs a player through its movement and order state machines and checks its pickups, upgrade
 * figures and interstitials. Tests set the stick, the tray contents or a static flag, step a few
 * frames, and then look at the current state object, the body's velocity or the events raised. The
 * blockers, boost factors and events are static members of the classes involved, so they do not
 * belong to one player. Upgrade figures combine levels bought per land, the upgrade table, remote
 * rows and boost factors.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CarryingFixture.h"
#include "ads/AdManager.h"
#include "ads/AdRemoteConfig.h"
#include "core/UpgradeManager.h"
#include "core/carrying/MovementStateMachine.h"
#include "core/carrying/MovementStates.h"
#include "core/carrying/OrderStateMachine.h"
#include "core/carrying/OrderStates.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "sdk/RemoteConfig.h"

namespace carrying_test {
namespace {

class PlayerTest : public CarryingTest {
protected:
    void SetUp() override {
        CarryingTest::SetUp();
        MakePlayer();
        // One frame lets the player start. Tests that set static boost factors depend on this
        // having happened, because a starting player resets them.
        Frames(1);
    }

    bool Walking() const {
        // Looks at the type of the live state object. The cast of a null state gives null, so a
        // machine without a state counts as not walking.
        return dynamic_cast<v2::movement::MoveState*>(player->movementStateMachine->state.get()) !=
               nullptr;
    }
    bool Carrying() const {
        return dynamic_cast<v2::order::ServeState*>(player->orderStateMachine->state.get()) !=
               nullptr;
    }

    // A trigger with the tag standing on the player.
    engine::GameObject* Pickup(const std::string& tag) {
        engine::GameObject* object = engine::GameObject::Create(tag + "Pickup");
        object->tag = tag;
        object->transform->SetPosition(player->transform->Position());
        auto* box = object->AddComponent<engine::BoxCollider>();
        // As a trigger, the box reports the overlap without pushing the player off the pickup.
        box->isTrigger = true;
        return object;
    }
};

// Exactly 0.1 changes nothing: walking starts only above it and stops only below it, so the
// outcome depends on the state before.
struct ThresholdCase {
    const char* name;
    bool walkingBefore;
    float deflection;
    bool walkingAfter;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerThresholdTest : public PlayerTest,
                            public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(PlayerThresholdTest, TheStickThresholdStartsAndStopsWalking) {
    const ThresholdCase& c = GetParam();
    // Full deflection first brings the player into the walking state. The assertion ends the test
    // if that fails, so a stop is never credited to a player who did not walk.
    if (c.walkingBefore) {
        stick->SetDirection({1.0f, 0.0f});
        Frames(2);
        ASSERT_TRUE(Walking());
    }
    stick->SetDirection({c.deflection, 0.0f});
    Frames(2);
    EXPECT_EQ(Walking(), c.walkingAfter);
}

// The same 0.1 leaves a standing player standing and a walking one walking, while 0.1001 starts
// and 0.0999 stops.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerThresholdTest,
    ::testing::Values(ThresholdCase{"StandingAtExactlyThresholdStays", false, 0.1f, false},
                      ThresholdCase{"StandingJustAboveStarts", false, 0.1001f, true},
                      ThresholdCase{"WalkingAtExactlyThresholdGoesOn", true, 0.1f, true},
                      ThresholdCase{"WalkingJustBelowStops", true, 0.0999f, false},
                      ThresholdCase{"ReleasedStops", true, 0.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, WalkingRaisesItsEventsAndMovesTheBody) {
    int started = 0, stopped = 0;
    v2::Player::onPlayerStartedWalking.Subscribe([&] { ++started; });
    v2::Player::onPlayerStoppedWalking.Subscribe([&] { ++stopped; });
    // The stick's y axis drives the world's z axis, as the velocity and position checks below
    // show.
    stick->SetDirection({0.0f, 1.0f});
    engine->StepSeconds(2.0f, kFrame);
    // Raised once on entering the state, not on each of the many frames walked.
    EXPECT_EQ(started, 1);
    EXPECT_FLOAT_EQ(player->currentSpeed, player->maxSpeed);
    EXPECT_NEAR(player->rb->velocity.z, player->maxSpeed, 1e-3f);
    EXPECT_GT(player->transform->Position().z, 8.0f);
    // The model turns toward where it walks.
    EXPECT_GT(player->transform->GetChild(0)->Forward().z, 0.99f);
    stick->SetDirection({0.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(stopped, 1);
    // Speed and velocity are both zero two frames after release, so the player does not glide to a
    // halt.
    EXPECT_FLOAT_EQ(player->currentSpeed, 0.0f);
    EXPECT_FLOAT_EQ(player->rb->velocity.Magnitude(), 0.0f);
}

TEST_F(PlayerTest, TheSpeedBoostScalesTheWalk) {
    player->speedBoostMultiplier = 1.5f;
    stick->SetDirection({1.0f, 0.0f});
    engine->StepSeconds(2.0f, kFrame);
    // The multiplier applies on top of the top speed, so the body moves faster than maxSpeed.
    EXPECT_NEAR(player->rb->velocity.x, player->maxSpeed * 1.5f, 1e-3f);
}

struct BlockerCase {
    const char* name;
    // Points at another class's static flag, which the test writes through this pointer.
    bool* flag;
};

void PrintTo(const BlockerCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerBlockerTest : public PlayerTest, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(PlayerBlockerTest, ABlockerHoldsThePlayerStill) {
    stick->SetDirection({1.0f, 0.0f});
    Frames(2);
    ASSERT_TRUE(Walking());
    *GetParam().flag = true;
    Frames(2);
    // These checks let the test go on after a failure, so the shared flag is still cleared below
    // and does not block the tests that follow.
    EXPECT_FALSE(Walking());
    // The stick is still held here, so a second look shows that the blocker also keeps a standing
    // player from setting off again.
    Frames(2);
    EXPECT_FALSE(Walking());
    *GetParam().flag = false;
    // Clearing the flag is enough to resume, as the stick was never released.
    Frames(2);
    EXPECT_TRUE(Walking());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerBlockerTest,
    ::testing::Values(BlockerCase{"TutorialCamera", &CameraTutorial::isTutorialCamActive},
                      BlockerCase{"WorldMap", &MapTransition::isMapOn},
                      BlockerCase{"WheelOfFortune", &WheelOfFortuneManager::isWheelActive}),
    [](const auto& info) { return std::string(info.param.name); });

struct DistanceCase {
    const char* name;
    // Number of purchases, not an index: 0 means the table is not used at all.
    int levelsBought;     // in the player's land
    int otherLandLevels;  // bought in BBQLand
    float magnet;
    float expected;
};

void PrintTo(const DistanceCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerDistanceTest : public PlayerTest, public ::testing::WithParamInterface<DistanceCase> {};

// The figure is (base 5 + extra of the bought level) × magnet factor, with levels counted per
// land.
TEST_P(PlayerDistanceTest, PickupDistanceAddsTheUpgradeAndScalesByTheMagnet) {
    const DistanceCase& c = GetParam();
    auto upgrades = std::make_shared<PlayerUpgrades>();
    upgrades->moneyPickupDistanceLevels = {{1.5f, 100}, {3.0f, 200}};
    player->upgrades = upgrades;
    for (int i = 0; i < c.levelsBought; ++i)
        UpgradeManager::I()->IncreasePlayerMoneyPickupDistanceLevel(LandType::BurgerLand);
    for (int i = 0; i < c.otherLandLevels; ++i)
        UpgradeManager::I()->IncreasePlayerMoneyPickupDistanceLevel(LandType::BBQLand);
    // Has to come after the player's first frame, since a starting player puts this factor back to
    // 1.
    v2::Player::magnetBoostMultiplier = c.magnet;
    EXPECT_FLOAT_EQ(player->GetMoneyPickupDistance(), c.expected);
}

// Two levels with a magnet of 2 give (5 + 3) × 2 = 16. The second level's 3.0 replaces the first
// level's 1.5 and is not added to it. Two levels bought in BBQLand leave the player in BurgerLand
// at 5.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerDistanceTest,
                         ::testing::Values(DistanceCase{"Base", 0, 0, 1.0f, 5.0f},
                                           DistanceCase{"MagnetDoubles", 0, 0, 2.0f, 10.0f},
                                           DistanceCase{"FirstLevel", 1, 0, 1.0f, 6.5f},
                                           DistanceCase{"SecondLevelWithMagnet", 2, 0, 2.0f, 16.0f},
                                           DistanceCase{"OtherLandsUpgradeIgnored", 0, 2, 1.0f,
                                                        5.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both player figures are kept between reads: a land switch, a purchase, a
// remote row and another table must each show at the next read.
TEST_F(PlayerTest, KeptPickupFiguresFollowTheLandTheLevelsAndTheRows) {
    auto upgrades = std::make_shared<PlayerUpgrades>();
    upgrades->moneyPickupDistanceLevels = {{1.5f, 100}, {3.0f, 200}};
    upgrades->fasterFoodPickupLevels = {{20.0f, 100}, {40.0f, 200}};
    player->upgrades = upgrades;
    // Level one in BurgerLand gives 5 + 1.5 = 6.5 for the distance and 1 + 20 / 100 = 1.2 for the
    // food speed. Reading both here fills the kept values that the later steps must replace.
    UpgradeManager::I()->IncreasePlayerMoneyPickupDistanceLevel(LandType::BurgerLand);
    UpgradeManager::I()->IncreasePlayerFasterFoodPickupLevel(LandType::BurgerLand);
    EXPECT_FLOAT_EQ(player->GetMoneyPickupDistance(), 6.5f);
    EXPECT_FLOAT_EQ(player->GetFasterFoodPickupPercentage(), 1.2f);

    // Nothing has been bought in BBQLand yet, so both figures drop to their bases although
    // BurgerLand keeps its levels.
    player->currentLand = LandType::BBQLand;
    EXPECT_FLOAT_EQ(player->GetMoneyPickupDistance(), 5.0f);
    EXPECT_FLOAT_EQ(player->GetFasterFoodPickupPercentage(), 1.0f);

    // A purchase without a land switch must also show. Level one here reads the same first rows as
    // before.
    UpgradeManager::I()->IncreasePlayerMoneyPickupDistanceLevel(LandType::BBQLand);
    UpgradeManager::I()->IncreasePlayerFasterFoodPickupLevel(LandType::BBQLand);
    EXPECT_FLOAT_EQ(player->GetMoneyPickupDistance(), 6.5f);
    EXPECT_FLOAT_EQ(player->GetFasterFoodPickupPercentage(), 1.2f);

    // The remote rows take the place of the table's. At level one that makes 5 + 2 = 7 and 1 + 50
    // / 100 = 1.5.
    RemoteConfig::GetInstance().SetValue("PlayerUpgrades.ExtraMoneyPickupDistance",
                                         R"({"value": [{"extraDistance": 2.0}]})");
    RemoteConfig::GetInstance().SetValue("PlayerUpgrades.FasterFoodPickup",
                                         R"({"value": [{"extraSpeedPercentage": 50.0}]})");
    EXPECT_FLOAT_EQ(player->GetMoneyPickupDistance(), 7.0f);
    EXPECT_FLOAT_EQ(player->GetFasterFoodPickupPercentage(), 1.5f);

    // The BBQLand levels are still bought, but with the remote rows gone and a fresh table in
    // place they add nothing. A figure kept from the last read would still say 7.
    RemoteConfig::GetInstance().Clear();
    player->upgrades = std::make_shared<PlayerUpgrades>();
    EXPECT_FLOAT_EQ(player->GetMoneyPickupDistance(), 5.0f);
    EXPECT_FLOAT_EQ(player->GetFasterFoodPickupPercentage(), 1.0f);
}

TEST_F(PlayerTest, FasterFoodPickupAddsTheUpgradePercentageToTheBoost) {
    auto upgrades = std::make_shared<PlayerUpgrades>();
    upgrades->fasterFoodPickupLevels = {{20.0f, 100}};
    player->upgrades = upgrades;
    // The table has a row, but no level has been bought, so it does not count yet.
    EXPECT_FLOAT_EQ(player->GetFasterFoodPickupPercentage(), 1.0f);
    v2::Player::foodPickUpSpeedBoostMultiplier = 2.0f;
    UpgradeManager::I()->IncreasePlayerFasterFoodPickupLevel(LandType::BurgerLand);
    // The percentage is added to the boost: 2.0 + 0.2 = 2.2. Multiplying would give 2.4.
    EXPECT_FLOAT_EQ(player->GetFasterFoodPickupPercentage(), 2.2f);
}

TEST_F(PlayerTest, AStartingPlayerPutsTheBoostFactorsBack) {
    v2::Player::magnetBoostMultiplier = 3.0f;
    v2::Player::foodPickUpSpeedBoostMultiplier = 2.0f;
    // The factors are static, so starting a second player resets them for the first one too.
    MakePlayer({20.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(v2::Player::magnetBoostMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(v2::Player::foodPickUpSpeedBoostMultiplier, 1.0f);
}

TEST_F(PlayerTest, TouchedMoneyIsCollectedOnce) {
    int pickedUp = 0;
    v2::Player::onPlayerPickedupMoney.Subscribe([&] { ++pickedUp; });
    std::vector<std::pair<LandType, int>> golden;
    GoldenBurgerBoostManager::onGoldenBurgerMoneyGet.Subscribe(
        [&](LandType land, int value) { golden.emplace_back(land, value); });
    // Differs from the player's own BurgerLand, so the golden event shows that it takes its land
    // from the map.
    MapTransition::currentLand = LandType::WineLand;

    engine::GameObject* coin = Pickup("Money");
    auto* money = coin->AddComponent<Money>();
    money->value = 12;
    money->moneyType = MoneyType::GOLD;
    // Turns false once the coin is destroyed. The raw pointer could not tell, and must not be used
    // after the frames below.
    engine::Ref<engine::GameObject> ref(coin);
    // Three frames, so that a coin collected again on a later frame would raise the score above 12
    // or the count above 1.
    Frames(3);
    EXPECT_EQ(wallet->score, 12);
    EXPECT_EQ(pickedUp, 1);
    EXPECT_FALSE(ref);
    ASSERT_EQ(golden.size(), 1u);
    EXPECT_EQ(golden[0].first, LandType::WineLand);
    EXPECT_EQ(golden[0].second, 12);
    EXPECT_TRUE(player->moneyPopupObj->ActiveSelf());
    EXPECT_EQ(player->moneyValuePopup->Label()->text, "+12$");
}

struct BoostCase {
    const char* tag;
    // The static event expected to fire for this tag.
    engine::Event<engine::GameObject*, engine::Transform*>* event;
};

void PrintTo(const BoostCase& c, std::ostream* os) {
    *os << c.tag;
}

class PlayerBoostPickupTest : public PlayerTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(PlayerBoostPickupTest, ABoostPickupGoesToItsManager) {
    engine::GameObject* heard = nullptr;
    engine::Transform* by = nullptr;
    // The handler writes to locals of this test, so the pickup and the collector can be compared
    // after the frames.
    GetParam().event->Subscribe([&](engine::GameObject* o, engine::Transform* t) {
        heard = o;
        by = t;
    });
    std::vector<engine::GameObject*> exits;
    BoostManager::onPlayerExitBoost.Subscribe([&](engine::GameObject* o) { exits.push_back(o); });
    // The impulses are recorded globally. Emptying the record here makes the count of exactly one
    // below belong to this pickup.
    engine::Haptics::ClearImpulses();

    engine::GameObject* pickup = Pickup(GetParam().tag);
    // The pickup stays under the player for both frames, yet only one impulse may result.
    Frames(2);
    EXPECT_EQ(heard, pickup);
    EXPECT_EQ(by, player->transform);
    ASSERT_EQ(engine::Haptics::Impulses().size(), 1u);
    EXPECT_EQ(engine::Haptics::Impulses()[0].kind, engine::HapticKind::Light);

    // Entered after the kind's event: the pickup knows the player stands on it.
    EXPECT_EQ(v2::Player::stayinOnBoostObject.Get(), pickup);
    // Moving the pickup away ends the contact without walking the player. The exit event must then
    // name this pickup, and the remembered object must be cleared.
    pickup->transform->SetPosition({50.0f, 0.0f, 0.0f});
    Frames(2);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0], pickup);
    EXPECT_FALSE(v2::Player::stayinOnBoostObject);
}

// The tag is also the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerBoostPickupTest,
    ::testing::Values(BoostCase{"Magnet", &MagnetBoostManager::onMagnetPickUpByPlayer},
                      BoostCase{"Chest", &ChestBoostManager::onChestPickUpByPlayer},
                      BoostCase{"GoldenBurger",
                                &GoldenBurgerBoostManager::onGoldenBurgerPickUpByPlayer}),
    [](const auto& info) { return std::string(info.param.tag); });

TEST_F(PlayerTest, TheTrayShowsWhileSomethingIsCarried) {
    EXPECT_FALSE(player->tray->ActiveSelf());
    engine::GameObject* food = Carry(player, "Burger");
    Frames(1);
    EXPECT_TRUE(Carrying());
    EXPECT_TRUE(player->tray->ActiveSelf());
    EXPECT_TRUE(player->animator->GetBool("isCarryingFood"));
    // After the food leaves the player's list, the test itself detaches the returned object from
    // the tray.
    player->RemoveFoodOnTray(food)->transform->SetParent(nullptr);
    Frames(1);
    EXPECT_FALSE(Carrying());
    EXPECT_FALSE(player->tray->ActiveSelf());
    EXPECT_FALSE(player->animator->GetBool("isCarryingFood"));
}

TEST_F(PlayerTest, TheMapFreezesTheCarryingMachineAndItsInterstitial) {
    UseAdConfig(R"({"value": {"interstitial": {"showOnLastFoodServed": true}}})");
    // Its first frame sets the countdown, so it runs before the test sets it.
    AdManager* ads = AdManager::I();
    Frames(1);
    // Zero means the wait between interstitials is over, so only the map can hold the ad back in
    // this test.
    ads->interstitialCounter = 0.0f;
    engine::GameObject* food = Carry(player, "Burger");
    Frames(1);
    ASSERT_TRUE(Carrying());

    // Opened once the player is carrying, so only lines logged from here on are counted.
    engine::LogCapture log;
    MapTransition::isMapOn = true;
    // The last food goes while the map is open. Unfrozen, the machine would leave the serving
    // state within these frames and try to show the ad.
    player->RemoveFoodOnTray(food)->transform->SetParent(nullptr);
    Frames(3);
    EXPECT_TRUE(Carrying());
    EXPECT_EQ(log.Count("Attempt to Show Interstitial"), 0);
    MapTransition::isMapOn = false;
    // The postponed change happens on the first frame after the map closes, and makes exactly one
    // attempt.
    Frames(1);
    EXPECT_FALSE(Carrying());
    EXPECT_EQ(log.Count("Attempt to Show Interstitial"), 1);
}

TEST_F(PlayerTest, NoInterstitialWhileTheCadenceRuns) {
    UseAdConfig(R"({"value": {"interstitial": {"showOnLastFoodServed": true}}})");
    AdManager::I()->interstitialCounter = 5.0f;
    engine::GameObject* food = Carry(player, "Burger");
    Frames(1);
    engine::LogCapture log;
    player->RemoveFoodOnTray(food)->transform->SetParent(nullptr);
    Frames(1);
    // The player still leaves the serving state; only the ad attempt is held back by the running
    // countdown.
    EXPECT_FALSE(Carrying());
    EXPECT_EQ(log.Count("Attempt to Show Interstitial"), 0);
}

}  // namespace
}  // namespace carrying_test
