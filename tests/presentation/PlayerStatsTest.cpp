#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/SaveManager.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "presentation/PlayerStats.h"

namespace {

using PlayerStatsTest = core_test::CoreTest;

TEST_F(PlayerStatsTest, TodaysSpendingComesFromTodaysKey) {
    WriteRaw(SavePath(),
             R"({"DAILY_MONEY_SPEND03/04/2024": 70, "DAILY_MONEY_SPEND03/05/2024": 25})");
    engine::Clock::Set(engine::DateTime(2024, 3, 5, 10, 0, 0, engine::DateTimeKind::Local));
    EXPECT_EQ(PlayerStats::I()->dailyMoneySpend, 25);
    Restart();
    engine::Clock::Set(engine::DateTime(2024, 3, 6, 10, 0, 0, engine::DateTimeKind::Local));
    EXPECT_EQ(PlayerStats::I()->dailyMoneySpend, 0);
}

TEST_F(PlayerStatsTest, TodaysSpendingIsSavedAtPauseButNotIntoALevelChangesFreshFile) {
    engine::Clock::Set(engine::DateTime(2024, 3, 5, 10, 0, 0, engine::DateTimeKind::Local));
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    SaveManager* save = managers->AddComponent<SaveManager>();
    PlayerStats* stats = managers->AddComponent<PlayerStats>();
    stats->dailyMoneySpend = 40;
    engine->SetApplicationPause(true);
    EXPECT_EQ(engine::SaveFile().Load<int>("DAILY_MONEY_SPEND03/05/2024", 0), 40);

    save->ClearAllDataBeforeNextLevel();
    stats->dailyMoneySpend = 90;
    engine->SetApplicationPause(false);
    engine->SetApplicationPause(true);
    engine->Quit();
    EXPECT_FALSE(engine::SaveFile().KeyExists("DAILY_MONEY_SPEND03/05/2024"));
}

}  // namespace
