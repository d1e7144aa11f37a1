/*
 * Follows dropped money through flight, pickup and expiry in simulated time, along with the label
 * and the haptic tick that go with a pickup. Tests take money from the spawner or straight from
 * its template, or call the label and haptic methods directly, then step the engine and read the
 * outcome. Money can be destroyed while the engine steps, so tests hold an engine::Ref and ask it,
 * not the raw pointer, whether the object still exists. Static inputs such as the magnet
 * multiplier, the current land and the golden flags are set before the calls or frames that depend
 * on them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CarryingFixture.h"
#include "core/carrying/MoneyHapticController.h"
#include "core/carrying/MoneySpawner.h"
#include "core/service/Waiter.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "sdk/RemoteConfig.h"

namespace carrying_test {
namespace {

class MoneyTest : public CarryingTest {
protected:
    void SetUp() override {
        CarryingTest::SetUp();
        // A fixed seed makes draws from this generator repeat from run to run, so a failure in a
        // scatter test can be reproduced.
        engine::Random::InitState(7);
        MakePlayer();
        spawner = managers->AddComponent<MoneySpawner>();
        spawner->moneyPrefab = MoneyTemplate("Money", MoneyType::DOLLAR);
        spawner->vipMoneyPrefab = MoneyTemplate("MoneyGolden", MoneyType::GOLD);
        // One frame passes before the test body, so the player and the spawner are already running
        // when it begins.
        Frames(1);
    }

    static engine::GameObject* MoneyTemplate(const std::string& name, MoneyType type) {
        engine::GameObject* t = engine::GameObject::CreateTemplate(name);
        t->tag = "Money";
        auto* trigger = t->AddComponent<engine::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.75f;
        t->AddComponent<Money>()->moneyType = type;
        return t;
    }

    // Money lying still at `at`, as after its scatter.
    Money* Lying(engine::Vector3 at, int value = 5) {
        // Goes around Spawn, so there is no scatter to wait for and the money stays exactly at the
        // given point until something collects it.
        engine::GameObject* object =
            engine::Instantiate(spawner->moneyPrefab.Get(), at, engine::Quaternion{});
        Money* money = object->GetComponent<Money>();
        money->value = value;
        return money;
    }

    Waiter* MakeWaiter(engine::Vector3 at) {
        engine::GameObject* object = engine::GameObject::Create("Waiter");
        object->transform->SetPosition(at);
        engine::GameObject* tray = engine::GameObject::Create("Tray", object->transform);
        auto* waiter = object->AddComponent<Waiter>();
        // The state machine is kept from starting by itself, because flights are measured against
        // a waiter who stays where he was placed.
        waiter->activateStateMachineOnStart = false;
        waiter->tray = tray;
        return waiter;
    }

    MoneySpawner* spawner = nullptr;
};

struct FlightCase {
    const char* name;
    bool forWaiter;
    float distance;  // from the player (or the waiter) along x
    float magnet;
    bool flies;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << c.name;
}

class MoneyFlightTest : public MoneyTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(MoneyFlightTest, MoneyFliesToItsCollector) {
    const FlightCase& c = GetParam();
    v2::Player::magnetBoostMultiplier = c.magnet;
    Money* money = Lying({c.distance, 0.0f, 0.0f});
    Waiter* waiter = nullptr;
    if (c.forWaiter) {
        // The waiter stands 60 units past the money, at x = 100 for the 40 unit row. That is far
        // outside the reach that applies to the player, so the flight shows that waiters have no
        // such limit.
        waiter = MakeWaiter({c.distance + 60.0f, 0.0f, 0.0f});
        money->target = waiter;
    }
    engine::Ref<engine::GameObject> ref(money->gameObject);
    // Long enough for the money to notice a collector and take off, and short enough that it has
    // not been picked up yet, so the pointer may still be used below.
    engine->StepSeconds(0.2f, kFrame);
    ASSERT_TRUE(ref);
    EXPECT_EQ(money->IsFlying(), c.flies);
    if (!c.flies) {
        // A further second gives a late take-off time to show; the money must not have moved along
        // x nor paid anything.
        engine->StepSeconds(1.0f, kFrame);
        EXPECT_NEAR(money->transform->Position().x, c.distance, 1e-4f);
        EXPECT_EQ(wallet->score, 0);
        return;
    }
    engine->StepSeconds(2.0f, kFrame);
    if (c.forWaiter) {
        // The waiter takes it on contact only with its upgrade; it waits above him.
        ASSERT_TRUE(ref);
        EXPECT_LT(engine::Vector3::Distance(money->transform->Position(),
                                            waiter->transform->Position() + engine::Vector3::up()),
                  0.05f);
    } else {
        // Reaching the player destroys the money and adds its default value of 5 to the wallet.
        EXPECT_FALSE(ref);
        EXPECT_EQ(wallet->score, 5);
    }
}

// The player rows sit on both sides of a reach of 5 units: 4.5 flies and 5.5 does not. A
// multiplier of 2 moves the limit to 10, so 9.5 flies and 10.5 stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyFlightTest,
    ::testing::Values(FlightCase{"WaiterFromAnyDistance", true, 40.0f, 1.0f, true},
                      FlightCase{"PlayerWithinDistance", false, 4.5f, 1.0f, true},
                      FlightCase{"PlayerJustOutside", false, 5.5f, 1.0f, false},
                      FlightCase{"MagnetDoublesTheReach", false, 9.5f, 2.0f, true},
                      FlightCase{"BeyondTheMagnet", false, 10.5f, 2.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The money's collector may change while it lies: each check goes by the
// collector it names now. Every flight here keeps clear of the player.
TEST_F(MoneyTest, MoneyHandedToAWaiterFliesToHimAndThenToTheNextWaiter) {
    Money* money = Lying({12.0f, 0.0f, 0.0f});
    const engine::Ref<engine::GameObject> ref(money->gameObject);
    // The player is named outright, but 12 units is beyond his reach of 5, so half a second passes
    // without a flight.
    money->target = player;
    engine->StepSeconds(0.5f, kFrame);
    EXPECT_FALSE(money->IsFlying());

    Waiter* first = MakeWaiter({40.0f, 0.0f, 0.0f});
    money->target = first;
    engine->StepSeconds(0.2f, kFrame);
    EXPECT_TRUE(money->IsFlying());

    Waiter* second = MakeWaiter({60.0f, 0.0f, 30.0f});
    // The target changes while the money is already on its way to the first waiter. It has to end
    // above the second one, so the aim cannot be fixed at take-off.
    money->target = second;
    engine->StepSeconds(2.0f, kFrame);
    ASSERT_TRUE(ref);
    EXPECT_LT(engine::Vector3::Distance(money->transform->Position(),
                                        second->transform->Position() + engine::Vector3::up()),
              0.05f);

    // The player again, far away: once the last aim has run out, the money
    // waits where it is.
    money->target = player;
    engine->StepSeconds(1.0f, kFrame);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(money->IsFlying());
    const engine::Vector3 at = money->transform->Position();
    engine->StepSeconds(1.0f, kFrame);
    EXPECT_LT(engine::Vector3::Distance(money->transform->Position(), at), 1e-4f);
}

TEST_F(MoneyTest, MoneyForThePlayerWaitsUntilThePlayerComes) {
    Money* money = Lying({12.0f, 0.0f, 0.0f}, 9);
    engine->StepSeconds(1.0f, kFrame);
    EXPECT_FALSE(money->IsFlying());
    // Brings the gap down from 12 to 4 units, inside the reach of 5, so the same money now flies
    // and pays its 9.
    player->rb->SetPosition({8.0f, 0.0f, 0.0f});
    engine->StepSeconds(1.0f, kFrame);
    EXPECT_EQ(wallet->score, 9);
}

struct LifetimeCase {
    const char* name;
    std::optional<int> remote;  // "MoneyDestroyTimeSeconds"
    float aliveAt;              // seconds after the drop; < 0: not checked
    float goneAt;               // < 0: never gone
};

void PrintTo(const LifetimeCase& c, std::ostream* os) {
    *os << c.name;
}

class MoneyLifetimeTest : public MoneyTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(MoneyLifetimeTest, UncollectedMoneyIsDestroyedWhenItsCountReachesTheLifetime) {
    const LifetimeCase& c = GetParam();
    if (c.remote)
        RemoteConfig::GetInstance().SetValue("MoneyDestroyTimeSeconds", std::to_string(*c.remote));
    // Placed 40 units away, out of the player's reach, so a vanished object means that its
    // lifetime ran out and not that it was collected.
    Money* money = Lying({40.0f, 0.0f, 0.0f});
    engine::Ref<engine::GameObject> ref(money->gameObject);
    const double dropped = engine::Time::time;
    // Times count from the drop, not from the previous call: after 298.9, a run to 299.1 adds only
    // about 0.2 s. The 1e-4 slack keeps rounding in the summed time from costing an extra 0.05 s
    // step.
    auto runUntil = [&](float seconds) {
        while (engine::Time::time - dropped < seconds - 1e-4) engine->Step(0.05f);
    };
    if (c.aliveAt >= 0.0f) {
        runUntil(c.aliveAt);
        EXPECT_TRUE(ref);
    }
    if (c.goneAt >= 0.0f) {
        runUntil(c.goneAt);
        EXPECT_FALSE(ref);
    } else {
        // Twenty seconds stands in for never, well past the second or so that a small positive
        // setting lasts.
        runUntil(20.0f);
        EXPECT_TRUE(ref);
    }
}

// Money goes one second before the configured number: 300 ends at 299 s and 3 ends at 2 s. With no
// setting it behaves as with 300. A setting of 1 ends within the first two steps of 0.05 s, and
// zero or less switches expiry off.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyLifetimeTest,
                         ::testing::Values(LifetimeCase{"DefaultIs299Seconds", std::nullopt, 298.9f,
                                                        299.1f},
                                           LifetimeCase{"Remote300", 300, 298.9f, 299.1f},
                                           LifetimeCase{"ThreeSeconds", 3, 1.9f, 2.1f},
                                           LifetimeCase{"OneIsAtOnce", 1, -1.0f, 0.06f},
                                           LifetimeCase{"ZeroIsNever", 0, -1.0f, -1.0f},
                                           LifetimeCase{"NegativeIsNever", -4, -1.0f, -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyTest, MoneyEndingItsLifeTakesItsTweensAlong) {
    // The shortest lifetime ends the money on its first frame, while the scatter tween is still
    // running.
    RemoteConfig::GetInstance().SetValue("MoneyDestroyTimeSeconds", "1");
    Money* money = spawner->Spawn({30.0f, 2.0f, 0.0f});
    ASSERT_NE(money, nullptr);
    // The handle is copied out now, because the money that holds it is gone by the time the tween
    // is checked again.
    engine::TweenHandle scatter = money->scatterTween;
    ASSERT_TRUE(scatter.IsActive());
    engine::Ref<engine::GameObject> ref(money->gameObject);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(scatter.IsActive());
    Frames(60);  // the scatter's second hop never starts on a freed object
}

TEST_F(MoneyTest, ScatteredMoneyLandsNearTheDropPoint) {
    const engine::Vector3 drop{30.0f, 2.3f, 5.0f};
    for (int i = 0; i < 8; ++i) {
        // Odd rounds use the VIP spawner and even rounds the plain one, so both prefabs go through
        // the same landing checks.
        Money* money = i % 2 ? spawner->VipSpawn(drop) : spawner->Spawn(drop);
        ASSERT_NE(money, nullptr);
        EXPECT_EQ(money->moneyType, i % 2 ? MoneyType::GOLD : MoneyType::DOLLAR);
        EXPECT_NEAR(money->transform->EulerAngles().x, 90.0f, 1e-2f);
        engine::Ref<engine::GameObject> ref(money->gameObject);
        // By 1.1 s both hops are over, so the position read below is the resting place and not a
        // point in mid-air.
        engine->StepSeconds(1.1f, kFrame);
        ASSERT_TRUE(ref);
        const engine::Vector3 at = money->transform->Position();
        // Two hops: the offset, then a further offset / 1.5.
        const float reach = 2.0f * (1.0f + 1.0f / 1.5f);
        // The reach is 2 * (1 + 0.667), about 3.33 units on each axis. The offsets are random, so
        // x and z can only be bounded.
        EXPECT_LE(std::abs(at.x - drop.x), reach + 1e-3f);
        EXPECT_LE(std::abs(at.z - drop.z), reach + 1e-3f);
        // The fall is fixed, unlike the sideways offset: 2.3 - 1 - 0.667 leaves the money at about
        // 0.633.
        EXPECT_NEAR(at.y, drop.y - 1.0f - 1.0f / 1.5f, 1e-3f);
    }
    // With its prefab reference emptied, Spawn must return null, and callers have to be ready for
    // that.
    spawner->moneyPrefab.Reset();
    EXPECT_EQ(spawner->Spawn(drop), nullptr);
}

TEST_F(MoneyTest, QuickPickupsAddUpInOneLabel) {
    MoneyValuePopup* popup = player->moneyValuePopup.Get();
    popup->startColor = engine::Color{1.0f, 0.8f, 0.0f, 1.0f};
    // The pickups of 10, 20, 30, 40 and 50 come 0.3 s apart, inside the 1 s hold, so they add up
    // to 150 in one label.
    for (int i = 1; i <= 5; ++i) {
        player->MoneyPopUpAdd(i * 10);
        EXPECT_TRUE(popup->gameObject->ActiveSelf());
        engine->StepSeconds(0.3f, kFrame);
    }
    EXPECT_EQ(popup->Label()->text, "+150$");
    EXPECT_EQ(popup->totalMoneyValueFade, 150);
    // The label fades 1 s after the last pickup, over 0.3 s.
    engine->StepSeconds(0.8f, kFrame);
    // The loop ended with a 0.3 s step, so this is 1.1 s after the last pickup: the fade has begun
    // but the label is still up.
    EXPECT_TRUE(popup->gameObject->ActiveSelf());
    EXPECT_FALSE(popup->isMoneyCollected);
    // Now 1.5 s have passed, beyond the 1.3 s of hold and fade. The label is hidden and its colour
    // and total are restored, which is why the next pickup reads +7$ and not +157$.
    engine->StepSeconds(0.4f, kFrame);
    EXPECT_FALSE(popup->gameObject->ActiveSelf());
    EXPECT_EQ(popup->Label()->color, popup->startColor);
    EXPECT_EQ(popup->totalMoneyValueFade, 0);

    player->MoneyPopUpAdd(7);
    EXPECT_EQ(popup->Label()->text, "+7$");
}

TEST_F(MoneyTest, APickupDuringTheFadeKeepsTheLabelUp) {
    MoneyValuePopup* popup = player->moneyValuePopup.Get();
    player->MoneyPopUpAdd(10);
    // Lands inside the fade, which runs from 1.0 to 1.3 s after the pickup.
    engine->StepSeconds(1.1f, kFrame);
    player->MoneyPopUpAdd(4);
    // The first fade would have ended by now, so a visible label at full alpha shows that the new
    // pickup cancelled it. The text is +4$ and not +14$: once the fade has begun, the earlier sum
    // no longer counts.
    engine->StepSeconds(0.5f, kFrame);
    EXPECT_TRUE(popup->gameObject->ActiveSelf());
    EXPECT_EQ(popup->Label()->text, "+4$");
    EXPECT_FLOAT_EQ(popup->Label()->color.a, 1.0f);
}

struct GoldenCase {
    const char* name;
    LandType land;
    // Points at the static boost flag that the row turns on, which need not belong to the row's
    // land.
    bool* flag;
    bool shown;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

class MoneyGoldenLabelTest : public MoneyTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(MoneyGoldenLabelTest, NoLabelWhileGoldenFoodRunsOnTheCurrentLand) {
    MapTransition::currentLand = GetParam().land;
    *GetParam().flag = true;
    player->MoneyPopUpAdd(10);
    EXPECT_EQ(player->moneyValuePopup->gameObject->ActiveSelf(), GetParam().shown);
    // A suppressed pickup is not added either: the total stays 0 instead of 10, so nothing is held
    // back to appear later.
    EXPECT_EQ(player->moneyValuePopup->totalMoneyValueFade, GetParam().shown ? 10 : 0);
}

// The last row turns on the burger boost while the player is on BBQLand, and the label still
// shows. Only the flag of the current land hides it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyGoldenLabelTest,
    ::testing::Values(
        GoldenCase{"BurgerLand", LandType::BurgerLand, &GoldenBurgerBoostManager::isBurgerGold,
                   false},
        GoldenCase{"BBQLand", LandType::BBQLand, &GoldenBurgerBoostManager::isBBQGold, false},
        GoldenCase{"WineLand", LandType::WineLand, &GoldenBurgerBoostManager::isWineGold, false},
        GoldenCase{"OtherLandsBoost", LandType::BBQLand, &GoldenBurgerBoostManager::isBurgerGold,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyTest, AtMostOneHapticTickEveryHalfSecond) {
    auto* haptics = managers->AddComponent<MoneyHapticController>();
    engine::Haptics::ClearImpulses();
    const double start = engine::Time::time;
    // Asks for a tick on each frame for 1.2 s. With half a second between ticks, they come at
    // about 0, 0.5 and 1.0 s, which makes three.
    while (engine::Time::time - start < 1.2) {
        haptics->MoneyCollectHaptic();
        engine->Step(kFrame);
    }
    const auto impulses = engine::Haptics::Impulses();
    ASSERT_EQ(impulses.size(), 3u);
    for (std::size_t i = 0; i < impulses.size(); ++i) {
        EXPECT_EQ(impulses[i].kind, engine::HapticKind::Selection);
        if (i > 0) {
            EXPECT_GE(impulses[i].time - impulses[i - 1].time, 0.5 - 1e-6);
        }
    }
    engine::Haptics::SetEnabled(false);
    // The wait outlasts the half-second limit, so the disabled switch is the only thing left that
    // can hold back a fourth impulse.
    engine->StepSeconds(0.6f, kFrame);
    haptics->MoneyCollectHaptic();
    engine->StepSeconds(0.1f, kFrame);
    EXPECT_EQ(engine::Haptics::Impulses().size(), 3u);
}

}  // namespace
}  // namespace carrying_test
