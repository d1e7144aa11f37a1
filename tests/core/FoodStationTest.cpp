/*
 * Tests a burger pad that hands food to whoever stands on it after a countdown. The fixture puts
 * the player away from the pad; a test places it there, steps the engine and watches tray,
 * spinner, sway and events. Covered are the period under boosts and upgrades, leaving at awkward
 * moments, the request for an interstitial, and the shared hand-over used for a waiter. Two tests
 * call the station's methods directly, without any physics.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CarryingFixture.h"
#include "ads/AdManager.h"
#include "ads/AdRemoteConfig.h"
#include "core/UpgradeManager.h"
#include "core/carrying/BurgerSpawner.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/carrying/SandwichSpawner.h"
#include "core/service/Waiter.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "sdk/RemoteConfig.h"

namespace carrying_test {
namespace {

const engine::Vector3 kPad{10.0f, 0.0f, 0.0f};
const engine::Vector3 kAway{0.0f, 0.0f, 0.0f};

// A burger pad at kPad and the player away from it; tests move the player
// onto the pad and off it by placing it.
class FoodStationTest : public CarryingTest {
protected:
    void SetUp() override {
        CarryingTest::SetUp();
        MakePlayer(kAway);
        station = MakeStation(kPad, 1.0f);
        Frames(1);
    }

    // The station must get one frame after this before its pad is used, so that it has started.
    BurgerSpawner* MakeStation(engine::Vector3 at, float seconds) {
        engine::GameObject* object = engine::GameObject::Create("BurgerStation");
        object->transform->SetPosition(at);
        auto* pad = object->AddComponent<engine::BoxCollider>();
        pad->isTrigger = true;
        pad->size = {2.0f, 1.0f, 2.0f};
        engine::GameObject* holder = engine::GameObject::Create("Spinner", object->transform);
        auto* image = holder->AddComponent<engine::Image>();
        // The spinner begins hidden; the station shows it while the player stands on the pad and
        // hides it again on leaving.
        holder->SetActive(false);
        auto* s = object->AddComponent<BurgerSpawner>();
        s->burgerPrefab = Template("Burger");
        s->spinner = image;
        s->spinnerObject = holder;
        // Sets the countdown before the station starts. Once it has started, waitingTime is the
        // value the countdown returns to, so tests that change the period later set both.
        s->countdown = seconds;
        return s;
    }

    // Moves the body at once, without crossing the space between. The pad notices it in a
    // following physics step, which is why callers run a frame or two before checking.
    void Place(engine::Vector3 at) { player->rb->SetPosition(at); }

    // Game times at which foods reached the tray list, over `seconds`.
    std::vector<double> Deliveries(float seconds) {
        // Counting starts from whatever the tray already holds, so foods carried before the call
        // are not reported.
        std::vector<double> times;
        std::size_t carried = player->foodOnTray.size();
        const double end = engine::Time::time + seconds;
        while (engine::Time::time < end) {
            // One physics step per frame, so each delivery is timed to its step.
            engine->Step(engine::Time::fixedDeltaTime);
            if (player->foodOnTray.size() != carried) {
                carried = player->foodOnTray.size();
                times.push_back(engine::Time::time);
            }
        }
        return times;
    }

    BurgerSpawner* station = nullptr;
};

// A boost of 1 means no boost. The upgrade is a percentage that is added to the boost, not
// multiplied with it.
struct PeriodCase {
    const char* name;
    float waitingTime;
    float boost;
    float upgradePercent;  // 0: no level bought
};

void PrintTo(const PeriodCase& c, std::ostream* os) {
    *os << c.name;
}

class FoodStationPeriodTest : public FoodStationTest,
                              public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(FoodStationPeriodTest, DeliversOneFoodEveryWaitingTimeOverTheFactor) {
    const PeriodCase& c = GetParam();
    station->countdown = station->waitingTime = c.waitingTime;
    auto upgrades = std::make_shared<PlayerUpgrades>();
    // The row is there in each case, but it takes effect only once a level has been bought below.
    upgrades->fasterFoodPickupLevels = {{c.upgradePercent, 100}};
    player->upgrades = upgrades;
    if (c.upgradePercent > 0.0f)
        UpgradeManager::I()->IncreasePlayerFasterFoodPickupLevel(LandType::BurgerLand);
    v2::Player::foodPickUpSpeedBoostMultiplier = c.boost;

    Place(kPad);
    const std::vector<double> times = Deliveries(6.0f);
    ASSERT_GE(times.size(), 3u);
    // For example, a boost of 2 with a 20 percent upgrade gives 1 / (2 + 0.2), about 0.45 s per
    // food. The slow station gives 1.5 / (1 + 0.5) = 1 s, so 6 s leave ample room for three
    // deliveries.
    const double period = c.waitingTime / (c.boost + c.upgradePercent / 100.0f);
    const double step = engine::Time::fixedDeltaTime;
    // Starts at the second delivery, because the first also contains the step onto the pad. A food
    // may be late by up to two physics steps, since events fall on whole steps, but it may not
    // come early.
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], period - 1e-6) << i;
        EXPECT_LE(times[i] - times[i - 1], period + 2 * step + 1e-6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FoodStationPeriodTest,
                         ::testing::Values(PeriodCase{"Plain", 1.0f, 1.0f, 0.0f},
                                           PeriodCase{"UpgradeOnly", 1.0f, 1.0f, 20.0f},
                                           PeriodCase{"BoostAndUpgrade", 1.0f, 2.0f, 20.0f},
                                           PeriodCase{"SlowStation", 1.5f, 1.0f, 50.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FoodStationTest, TheFoodJumpsOntoTheStackWithItsTemplatesTag) {
    std::vector<std::string> names;
    v2::Player::onPlayerPickedUpFood.Subscribe([&](const std::string& n) { names.push_back(n); });
    engine::Haptics::ClearImpulses();
    Place(kPad);
    // With a period of 1 s the foods arrive shortly after 1 s and 2 s. The remaining time lets the
    // second one land, while a third is not yet due.
    engine->StepSeconds(2.8f, kFrame);
    ASSERT_EQ(player->foodOnTray.size(), 2u);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(engine::Haptics::Impulses().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        engine::GameObject* food = player->foodOnTray[i].Get();
        EXPECT_EQ(food->tag, "Burger");
        EXPECT_EQ(food->transform->Parent(), player->tray->transform);
        // Landed in its place: centred on the tray, at its stack height.
        EXPECT_NEAR(food->transform->LocalPosition().x, 0.0f, 1e-3f);
        EXPECT_NEAR(food->transform->LocalPosition().y, 0.0f, 1e-3f);
        // The height depends on the position in the stack, so the second food must rest above the
        // first.
        EXPECT_NEAR(food->transform->Position().y, player->StackHeight(static_cast<int>(i)), 1e-3f);
    }
}

TEST_F(FoodStationTest, LeavingAtNinetyPercentRestartsTheCountdown) {
    Place(kPad);
    engine->StepSeconds(0.9f, kFrame);
    EXPECT_NEAR(station->Progress(), 0.9f, 0.03f);
    EXPECT_NEAR(station->spinner->FillAmount(), station->Progress(), 1e-5f);
    EXPECT_TRUE(station->spinnerObject->ActiveSelf());
    Place(kAway);
    Frames(2);
    // The countdown goes back to the full time as soon as the exit is seen, not on the next visit.
    EXPECT_FLOAT_EQ(station->countdown, station->waitingTime);
    EXPECT_FALSE(station->spinnerObject->ActiveSelf());

    Place(kPad);
    // Had the first 0.9 s been kept, the food would have come early in this second stretch. Only
    // the further 0.2 s, 1.1 s in all, completes the wait.
    engine->StepSeconds(0.9f, kFrame);
    EXPECT_TRUE(player->foodOnTray.empty());
    engine->StepSeconds(0.2f, kFrame);
    EXPECT_EQ(player->foodOnTray.size(), 1u);
}

TEST_F(FoodStationTest, NobodyGetsTheFoodOfAPadThePlayerLeft) {
    // Off the half-second beat of the pending check, so the due state is seen between steps.
    station->countdown = station->waitingTime = 0.7f;
    Place(kPad);
    // Steps until the food is due but not yet given, with a limit of 200 steps so the loop ends in
    // any case.
    for (int i = 0; i < 200 && !station->isReady; ++i) engine->Step(engine::Time::fixedDeltaTime);
    ASSERT_TRUE(station->isReady);
    ASSERT_TRUE(player->foodOnTray.empty());
    // The player leaves with the food due while a waiter steps onto the pad.
    Place(kAway);
    engine::GameObject* waiterObject = engine::GameObject::Create("Waiter");
    waiterObject->transform->SetPosition(kPad);
    // The newcomer has a body and collider but no Waiter component, so it can touch the pad
    // without being able to carry anything.
    waiterObject->AddComponent<engine::Rigidbody>()->isKinematic = true;
    waiterObject->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    engine->Step(engine::Time::fixedDeltaTime);
    EXPECT_FALSE(station->isReady);
    engine->StepSeconds(2.0f, kFrame);
    EXPECT_TRUE(player->foodOnTray.empty());
    // Two seconds are well past the 0.7 s wait, so the pending call must have been cancelled and
    // not merely delayed.
    EXPECT_FALSE(station->IsInvoking("Preparing"));
}

TEST_F(FoodStationTest, StandingOnThePadStraightensAndThenStopsTheSway) {
    PlayerFoodSwing* swing = player->foodSwing.Get();
    Place(kPad);
    Frames(2);
    // The sway stops in two stages. The disabled flag is set on arrival and the plate swings back
    // at a ratio of 2, while the component keeps running to do so. It is switched off only later,
    // as the check after another 0.4 s shows.
    EXPECT_TRUE(swing->disabled);
    EXPECT_FALSE(player->canSwing);
    EXPECT_FLOAT_EQ(swing->plateSwingBackLerpRatio, 2.0f);
    engine->StepSeconds(0.4f, kFrame);
    EXPECT_FALSE(swing->Enabled());
    Place(kAway);
    Frames(2);
    EXPECT_TRUE(swing->Enabled());
    EXPECT_FALSE(swing->disabled);
    EXPECT_TRUE(player->canSwing);
    EXPECT_FLOAT_EQ(swing->plateSwingBackLerpRatio, 1.0f);
}

TEST_F(FoodStationTest, LeavingWithinThreeTenthsOfASecondKeepsTheSwayOn) {
    PlayerFoodSwing* swing = player->foodSwing.Get();
    Place(kPad);
    // The visit lasts 0.15 s, and the time off the pad then runs past 0.3 s. A switch-off still
    // pending from the visit would have struck by then, so leaving has to cancel it.
    engine->StepSeconds(0.15f, kFrame);
    Place(kAway);
    engine->StepSeconds(0.5f, kFrame);
    EXPECT_TRUE(swing->Enabled());
    EXPECT_FALSE(swing->disabled);
}

TEST_F(FoodStationTest, TheFourthFoodAsksForAnInterstitialWhenRemoteConfigSaysSo) {
    // Stations read this setting when they start. The one from SetUp started earlier and keeps the
    // option off, so a second station is made for this test.
    UseAdConfig(
        R"({"value": {"interstitial": {"showOnFirstFoodPickup": true, "showOnFirstFoodPickupMinFood": 3}}})");
    // Lies opposite the first pad with the player between them, so only one station serves at a
    // time.
    const engine::Vector3 second{-10.0f, 0.0f, 0.0f};
    BurgerSpawner* adStation = MakeStation(second, 1.0f);
    Frames(1);
    ASSERT_TRUE(adStation->showInterstitialOnFoodPickup);
    EXPECT_FALSE(station->showInterstitialOnFoodPickup);
    // Its first frame sets the countdown, so it runs before the test sets it.
    AdManager* ads = AdManager::I();
    Frames(1);
    // With the counter at 0 no waiting time between interstitials stands in the way of a request.
    ads->interstitialCounter = 0.0f;
    engine::LogCapture log;
    std::vector<int> asksAt;
    Place(second);
    std::size_t carried = 0;
    while (player->foodOnTray.size() < 5) {
        engine->Step(kFrame);
        if (player->foodOnTray.size() != carried) {
            carried = player->foodOnTray.size();
            // Requests are seen through the log. The count is compared with those already noted,
            // so an entry is added only when a pick-up brought a new log line.
            if (log.Count("Attempt to Show Interstitial") > static_cast<int>(asksAt.size()))
                asksAt.push_back(static_cast<int>(carried));
        }
    }
    // With a minimum of 3, the first three foods pass without a request, and the fourth and fifth
    // each cause one.
    EXPECT_EQ(asksAt, (std::vector<int>{4, 5}));
}

// Runs the two halves of a hand-over by hand: create the food, then put it on a tray. No frame is
// stepped, so the results are those of the calls themselves.
TEST_F(FoodStationTest, AWaitersFoodRaisesNoPlayerEvent) {
    int picked = 0;
    v2::Player::onPlayerPickedUpFood.Subscribe([&](const std::string&) { ++picked; });
    engine::GameObject* waiterObject = engine::GameObject::Create("Waiter");
    engine::GameObject* tray = engine::GameObject::Create("Tray", waiterObject->transform);
    auto* waiter = waiterObject->AddComponent<Waiter>();
    waiter->tray = tray;
    engine::GameObject* food = station->InstantiateItemToAdd();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->tag, "Burger");
    // A new food appears 2 units above the station, the point from which it jumps to the tray.
    EXPECT_NEAR(food->transform->Position().y, kPad.y + 2.0f, 1e-4f);
    EXPECT_EQ(station->AddItemOnTray(waiter, food), food);
    EXPECT_EQ(picked, 0);
    EXPECT_EQ(waiter->foodOnTray.size(), 1u);
    EXPECT_EQ(food->transform->Parent(), tray->transform);
}

// A station with no template returns null from both calls, so a caller has to check the food
// before adding it to a tray.
TEST_F(FoodStationTest, AStationWithoutATemplateHandsOutNothing) {
    auto* empty = engine::GameObject::Create("SandwichStation")->AddComponent<SandwichSpawner>();
    EXPECT_EQ(empty->GetPrefab(), nullptr);
    EXPECT_EQ(empty->InstantiateItemToAdd(), nullptr);
}

}  // namespace
}  // namespace carrying_test
