/*
 * Checks the two timed boosts, golden food and speed, in the built single-level scene. One test
 * inspects the wiring that the boosts depend on; the other raises the lifetime score past the
 * thresholds, lets the autopilot tap both buttons and follows the boosts until they run out. The
 * static start counters and active flags tell whether a tap took effect, and the game summary is
 * compared with one taken beforehand. The steps of that second test build on each other and cannot
 * be reordered.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/BoostAutopilot.h"
#include "app/GameSummary.h"
#include "core/Score.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/carrying/Player.h"
#include "core/service/Platform.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/FoodMaterialChangeToGold.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "scenes/GameRunFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The single-level scene with its Gold Rush and VIP Day buttons.
class TimedBoostsSceneTest : public test::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        if (HasFatalFailure()) return;
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(6.0f, kFrame);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
        player = engine::GameObject::FindWithTag("Player")->GetComponent<v2::Player>();
        golden = engine::FindObjectOfType<GoldenBurgerBoostManager>();
        speed = engine::FindObjectOfType<SpeedBoostManager>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(golden, nullptr);
        ASSERT_NE(speed, nullptr);
    }

    // Past both buttons' thresholds, and long enough for both to be offered.
    void ReachThresholds() {
        // Written straight to the field, so the lifetime total rises without going through the
        // game's own earning.
        Score::I()->lifetimeScore = 100000;
        engine->StepSeconds(2.5f, kFrame);
    }

    v2::Player* player = nullptr;
    GoldenBurgerBoostManager* golden = nullptr;
    SpeedBoostManager* speed = nullptr;
};

TEST_F(TimedBoostsSceneTest, EveryFoodTemplateCanTurnGoldAndEveryPlatformGetsBoostWaiters) {
    int stations = 0;
    // Inactive stations are included, because one that opens later must be able to turn its food
    // golden too.
    for (FoodSpawnerBase* station : engine::FindObjectsOfType<FoodSpawnerBase>(true)) {
        ASSERT_NE(station->GetPrefab(), nullptr);
        EXPECT_NE(station->GetPrefab()->GetComponent<FoodMaterialChangeToGold>(), nullptr)
            << station->gameObject->name;
        ++stations;
    }
    // Without this, a scene with no stations would pass the loop unchecked.
    EXPECT_GT(stations, 0);
    ASSERT_TRUE(golden->goldenFood);
    EXPECT_TRUE(golden->goldenFood->CompareTag("GoldenFood"));
    // Both sides count inactive platforms, so one missing from the manager's list shows up as a
    // smaller size.
    EXPECT_EQ(speed->allPlatforms.size(), engine::FindObjectsOfType<Platform>(true).size());
    EXPECT_FALSE(speed->allPlatforms.empty());
}

TEST_F(TimedBoostsSceneTest, TheAutopilotTapsBothFreeButtonsOnceTheyAreOffered) {
    // Taken before any boost starts, as the baseline for the number of waiters.
    nlohmann::ordered_json before;
    app::AddGameSummaryFields(before);
    ReachThresholds();
    app::TapOnScreenBoosts();
    engine->StepSeconds(0.5f, kFrame);

    EXPECT_EQ(GoldenBurgerBoostManager::boostsStarted, 1);
    EXPECT_TRUE(GoldenBurgerBoostManager::isBurgerGold);
    EXPECT_EQ(SpeedBoostManager::boostsStarted, 1);
    EXPECT_TRUE(SpeedBoostManager::isSpeedBoostActive);
    int golds = 0;
    // Tray entries may be empty, so each is tested before its tag is read.
    for (const auto& food : player->foodOnTray)
        if (food && food->CompareTag("GoldenFood")) ++golds;
    EXPECT_GT(golds, 10);

    // Boost waiters are no hired staff.
    EXPECT_FALSE(speed->spawnedWaiters.empty());
    nlohmann::ordered_json summary;
    app::AddGameSummaryFields(summary);
    EXPECT_EQ(summary["goldenBoostStarts"], 1);
    EXPECT_EQ(summary["speedBoostStarts"], 1);
    // Boost waiters are in the scene now, as checked above, yet the count has to equal the
    // baseline.
    EXPECT_EQ(summary["waiters"], before["waiters"]);

    // Running boosts take no presses, and the free buttons are spent.
    app::TapOnScreenBoosts();
    // Gives a second press the same half second in which the first one took effect, so unchanged
    // counters mean it was ignored.
    engine->StepSeconds(0.5f, kFrame);
    EXPECT_EQ(GoldenBurgerBoostManager::boostsStarted, 1);
    EXPECT_EQ(SpeedBoostManager::boostsStarted, 1);

    // VIP Day started while Gold Rush ran: Gold Rush gained 15 s.
    EXPECT_GT(golden->landBoostDurations[LandType::BurgerLand], 57.0f);
    // Outlasts both boosts, including the time that Gold Rush gained, so the flags must have
    // dropped and the boost waiters must be gone.
    engine->StepSeconds(62.0f, kFrame);
    EXPECT_FALSE(SpeedBoostManager::isSpeedBoostActive);
    EXPECT_FALSE(GoldenBurgerBoostManager::isBurgerGold);
    EXPECT_TRUE(speed->spawnedWaiters.empty());
}

}  // namespace
