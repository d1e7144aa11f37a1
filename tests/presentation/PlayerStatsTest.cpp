#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "platform/Clock.h"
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

}  // namespace
