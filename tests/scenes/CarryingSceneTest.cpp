/*
 * Plays the level with the player steered by the joystick, and checks what walking does to food
 * and money. Food goes from the station to the tray while the player stands on its pad; money goes
 * from the floor to the player and then, after a delay, to the score. SetUp launches the game and
 * finds the player and the stick, which the tests need before they can walk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/Score.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/carrying/Money.h"
#include "core/carrying/MoneySpawner.h"
#include "core/carrying/Player.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"
#include "scenes/GameRunFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The single-level scene as the game builds it, driven through the stick.
class CarryingSceneTest : public test::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        if (HasFatalFailure()) return;
        Launch().StepSeconds(6.0f, kFrame);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
        engine::GameObject* object = engine::GameObject::FindWithTag("Player");
        ASSERT_NE(object, nullptr);
        player = object->GetComponent<v2::Player>();
        stick = engine::FindObjectOfType<engine::Joystick>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(stick, nullptr);
    }

    v2::Player* player = nullptr;
    engine::Joystick* stick = nullptr;
};

TEST_F(CarryingSceneTest, WalkingOntoTheBurgerStationFillsTheTray) {
    engine::GameObject* station = engine::GameObject::Find("BurgerStation");
    ASSERT_NE(station, nullptr);
    auto* spawner = station->GetComponent<FoodSpawnerBase>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_TRUE(player->IsTrayEmpty());

    ASSERT_TRUE(WalkTo(station->transform->Position(), 0.3f, 10.0f));
    engine->StepSeconds(3.6f, kFrame);
    ASSERT_GE(player->foodOnTray.size(), 3u);
    for (const auto& food : player->foodOnTray) {
        ASSERT_TRUE(food);
        // Delivered food has to be the station's own kind and must hang under the tray, so that it
        // moves with the player.
        EXPECT_EQ(food->tag, spawner->GetPrefab()->tag);
        EXPECT_EQ(food->transform->Parent(), player->tray->transform);
    }
    EXPECT_TRUE(player->tray->ActiveInHierarchy());

    // Walking off the pad stops the deliveries.
    const std::size_t carried = player->foodOnTray.size();
    ASSERT_TRUE(
        WalkTo(station->transform->Position() + engine::Vector3{0.0f, 0.0f, -5.0f}, 0.3f, 5.0f));
    engine->StepSeconds(2.0f, kFrame);
    EXPECT_EQ(player->foodOnTray.size(), carried);
}

TEST_F(CarryingSceneTest, MoneyDroppedNearThePlayerReachesTheWalletAfterTheFlyIn) {
    // Pairs each credited amount with the game time, so the delay after the pickup can be
    // measured.
    std::vector<std::pair<double, int>> credits;
    Score::onScoreIncreases.Subscribe(
        [&](int amount) { credits.emplace_back(engine::Time::time, amount); });
    const int before = Score::I()->score;

    // Spawned sqrt(4 + 4 + 1) = 3 units from the player, near enough to be collected without
    // walking.
    Money* money =
        MoneySpawner::I()->Spawn(player->transform->Position() + engine::Vector3{2.0f, 2.0f, 1.0f});
    ASSERT_NE(money, nullptr);
    money->value = 20;
    // This reference turns empty once the coin is destroyed, which marks the moment of collection.
    // The raw money pointer must not be used after that.
    engine::Ref<engine::GameObject> coin(money->gameObject);
    double collectedAt = -1.0;
    // Steps frame by frame, for at most 240 / 60 = 4 seconds, to catch the collection time to
    // within one frame.
    for (int i = 0; i < 240 && collectedAt < 0.0; ++i) {
        engine->Step(kFrame);
        if (!coin) collectedAt = engine::Time::time;
    }
    ASSERT_GE(collectedAt, 0.0) << "the money never reached the player";
    // Collected, but the icon is still on its way to the counter.
    EXPECT_EQ(Score::I()->score, before);
    // With the lower limit of 0.95 seconds checked below, this holds the credit to a window
    // between 0.95 and 1.1 seconds after the pickup.
    engine->StepSeconds(1.1f, kFrame);
    EXPECT_EQ(Score::I()->score, before + 20);
    ASSERT_FALSE(credits.empty());
    EXPECT_EQ(credits.back().second, 20);
    EXPECT_GE(credits.back().first - collectedAt, 0.95);
}

TEST_F(CarryingSceneTest, MoneyBeyondThePickupDistanceStaysOnTheFloor) {
    // About 12 units away, since sqrt(1 + 144) is roughly 12.04. The coin has to stay put until
    // the player walks up to it.
    Money* money = MoneySpawner::I()->Spawn(player->transform->Position() +
                                            engine::Vector3{0.0f, 1.0f, -12.0f});
    ASSERT_NE(money, nullptr);
    money->value = 5;
    engine::Ref<engine::GameObject> coin(money->gameObject);
    engine->StepSeconds(3.0f, kFrame);
    ASSERT_TRUE(coin);
    EXPECT_FALSE(money->IsFlying());
    ASSERT_TRUE(WalkTo(money->transform->Position(), 4.0f, 5.0f));
    engine->StepSeconds(1.0f, kFrame);
    EXPECT_FALSE(coin);
}

}  // namespace
