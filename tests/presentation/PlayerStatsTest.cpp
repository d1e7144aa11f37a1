/*
 * Checks how PlayerStats counts play, keeps lifetime and daily counters apart and carries them
 * through the save file. StartRun sets the clock and builds the component, Restart leads into a
 * new run on the same save, and pausing or quitting writes the counters out. A daily counter is
 * stored under a key that ends in a date, which is how a new day starts from zero. A table of
 * counters lets the same checks run over the Track methods that follow one pattern.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/CoreFixture.h"
#include "core/SaveManager.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "presentation/PlayerStats.h"

namespace {

engine::DateTime Local(int day, int hour, int minute = 0) {
    return engine::DateTime(2024, 3, day, hour, minute, 0, engine::DateTimeKind::Local);
}

class PlayerStatsTest : public core_test::CoreTest {
protected:
    // A run's statistics on the managers object, as the scenes hold them.
    PlayerStats* StartRun(engine::DateTime now) {
        // The clock is set before the component exists, because the day it loads on decides which
        // daily keys it reads and later writes.
        engine::Clock::Set(now);
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<SaveManager>();
        PlayerStats* stats = managers->AddComponent<PlayerStats>();
        stats->playerPlatforms = {PlatformType::Burger, PlatformType::Sushi};
        return stats;
    }

    // Reads through a new SaveFile, not from the running stats. The -1 for a missing key tells
    // "never written" from a saved 0.
    static int Saved(const std::string& key) { return engine::SaveFile().Load<int>(key, -1); }
};

TEST_F(PlayerStatsTest, AFreshSaveShowsTwoTablesAndOneRestaurant) {
    PlayerStats* stats = StartRun(Local(5, 10));
    EXPECT_EQ(stats->tableCount, 2);
    EXPECT_EQ(stats->platformCount, 1);
    for (int value : {stats->waiterCount, stats->foodServeCount, stats->idleMachineCount,
                      stats->resourceCount, stats->dailyTableCount, stats->dailyPlatformCount,
                      stats->dailyWaiterCount, stats->dailyFoodServeCount,
                      stats->dailyIdleMachineCount, stats->dailyUpgradeCount,
                      stats->dailyMoneySpend, stats->dailyDecorationCount})
        EXPECT_EQ(value, 0);
}

// Member pointers let one loop read the counter that belongs to each Track call. A filtered row
// counts only for a platform listed in playerPlatforms.
struct CountCase {
    const char* name;
    void (*track)(PlayerStats&, PlatformType);
    int PlayerStats::*lifetime;  // null for a daily-only counter
    int PlayerStats::*daily;
    bool filtered;
    const char* lifetimeKey;  // null with `lifetime`
    const char* dailyKey;     // before the date
};

// The save keys are spelled out here, so a key changed in PlayerStats alone fails a test instead
// of quietly losing counts from existing saves. Upgrade and MoneySpend ignore the platform, and
// MoneySpend spends 1 so that it steps like the other rows.
const CountCase kCountCases[] = {
    {"Table", [](PlayerStats& s, PlatformType t) { s.TrackTableUnlock(t); },
     &PlayerStats::tableCount, &PlayerStats::dailyTableCount, true, "LIFETIME_TABLE_UNLOCK_COUNT",
     "DAILY_TABLE_UNLOCK_COUNT"},
    {"Platform", [](PlayerStats& s, PlatformType t) { s.TrackPlatformUnlock(t); },
     &PlayerStats::platformCount, &PlayerStats::dailyPlatformCount, true, "LIFETIME_PLATFORM_COUNT",
     "DAILY_PLATFORM_COUNT"},
    {"Waiter", [](PlayerStats& s, PlatformType t) { s.TrackWaiterPurchase(t); },
     &PlayerStats::waiterCount, &PlayerStats::dailyWaiterCount, true, "LIFETIME_WAITER_COUNT",
     "DAILY_WAITER_COUNT"},
    {"FoodServe", [](PlayerStats& s, PlatformType t) { s.TrackFoodServe(t); },
     &PlayerStats::foodServeCount, &PlayerStats::dailyFoodServeCount, true,
     "lifeTimeServedFoodCount", "dailyServedFoodCount"},
    {"IdleMachine", [](PlayerStats& s, PlatformType t) { s.TrackIdleMachineUnlock(t); },
     &PlayerStats::idleMachineCount, &PlayerStats::dailyIdleMachineCount, true,
     "LIFETIME_IDLE_MACHINE_COUNT", "DAILY_IDLE_MACHINE_COUNT"},
    {"Decoration", [](PlayerStats& s, PlatformType t) { s.TrackDecoration(t); }, nullptr,
     &PlayerStats::dailyDecorationCount, true, nullptr, "DAILY_DECORATION_CHANGE_COUNT"},
    {"Upgrade", [](PlayerStats& s, PlatformType) { s.TrackUpgrade(); }, nullptr,
     &PlayerStats::dailyUpgradeCount, false, nullptr, "DAILY_UPGRADE_COUNT"},
    {"MoneySpend", [](PlayerStats& s, PlatformType) { s.TrackMoneySpend(1); }, nullptr,
     &PlayerStats::dailyMoneySpend, false, nullptr, "DAILY_MONEY_SPEND"},
};

TEST_F(PlayerStatsTest, CountersCountThePlayersPlatformsOnlyWhereFiltered) {
    PlayerStats* stats = StartRun(Local(5, 10));
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(c.name);
        const int lifetime = c.lifetime ? stats->*c.lifetime : 0;
        const int daily = stats->*c.daily;
        c.track(*stats, PlatformType::RivalFish);
        EXPECT_EQ(stats->*c.daily, daily + (c.filtered ? 0 : 1)) << "a rival's platform";
        c.track(*stats, PlatformType::Sushi);
        // A filtered row has skipped the rival and ends at +1; an unfiltered one has counted both
        // calls and ends at +2.
        EXPECT_EQ(stats->*c.daily, daily + (c.filtered ? 1 : 2));
        if (c.lifetime) {
            // Two calls add only 1 because each row with a lifetime counter is also filtered. An
            // unfiltered row with a lifetime counter would need +2 here.
            EXPECT_EQ(stats->*c.lifetime, lifetime + 1);
        }
    }
}

TEST_F(PlayerStatsTest, CountersSavedAtTheIntLimitStayThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    {
        engine::SaveFile save;
        for (const CountCase& c : kCountCases) {
            if (c.lifetimeKey) save.Save(c.lifetimeKey, kMax);
            // The date has to match the Local(5, 10) run below; otherwise that run would load none
            // of these daily values and never reach the limit.
            save.Save(std::string(c.dailyKey) + "03/05/2024", kMax);
        }
        save.Save("LIFETIME_PICKEDUP_RESOURCE_COUNT", kMax);
    }
    PlayerStats* stats = StartRun(Local(5, 10));
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(c.name);
        // One more on top of the largest int would overflow, which is undefined for signed values,
        // so the counter has to stop at the limit.
        c.track(*stats, PlatformType::Burger);
        EXPECT_EQ(stats->*c.daily, kMax);
        if (c.lifetime) {
            EXPECT_EQ(stats->*c.lifetime, kMax);
        }
    }
    stats->TrackMoneySpend(kMax);
    EXPECT_EQ(stats->dailyMoneySpend, kMax);
    stats->TrackResourcePickup();
    EXPECT_EQ(stats->resourceCount, kMax);
    engine->Quit();
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(c.name);
        if (c.lifetimeKey) {
            EXPECT_EQ(Saved(c.lifetimeKey), kMax);
        }
        EXPECT_EQ(Saved(std::string(c.dailyKey) + "03/05/2024"), kMax);
    }
}

TEST_F(PlayerStatsTest, AResourcePickupCountsAndLogsTheNewCount) {
    PlayerStats* stats = StartRun(Local(5, 10));
    engine::LogCapture log;
    stats->TrackResourcePickup();
    stats->TrackResourcePickup();
    EXPECT_EQ(stats->resourceCount, 2);
    EXPECT_TRUE(log.Contains("resource count:"));
    EXPECT_TRUE(log.Contains("2"));
}

TEST_F(PlayerStatsTest, ASameDayRestartContinuesAndANewDayStartsDailyCountersAtZero) {
    PlayerStats* stats = StartRun(Local(5, 10));
    stats->TrackTableUnlock(PlatformType::Burger);
    stats->TrackFoodServe(PlatformType::Burger);
    stats->TrackMoneySpend(40);
    engine->Quit();
    EXPECT_EQ(Saved("DAILY_TABLE_UNLOCK_COUNT03/05/2024"), 1);
    // A fresh save starts with 2 tables, so one unlock saves 3.
    EXPECT_EQ(Saved("LIFETIME_TABLE_UNLOCK_COUNT"), 3);
    EXPECT_EQ(Saved("DAILY_MONEY_SPEND03/05/2024"), 40);

    Restart();
    stats = StartRun(Local(5, 18));
    EXPECT_EQ(stats->dailyTableCount, 1);
    EXPECT_EQ(stats->dailyFoodServeCount, 1);
    EXPECT_EQ(stats->dailyMoneySpend, 40);
    EXPECT_EQ(stats->tableCount, 3);

    Restart();
    // No daily key ends in 03/06/2024 yet, so there is nothing for the daily counters to load.
    stats = StartRun(Local(6, 9));
    EXPECT_EQ(stats->dailyTableCount, 0);
    EXPECT_EQ(stats->dailyFoodServeCount, 0);
    EXPECT_EQ(stats->dailyMoneySpend, 0);
    EXPECT_EQ(stats->tableCount, 3) << "lifetime counters carry over";
    EXPECT_EQ(stats->foodServeCount, 1);
}

TEST_F(PlayerStatsTest, ARunPastMidnightSavesItsDailyCountsUnderTheDayItLoaded) {
    PlayerStats* stats = StartRun(Local(5, 23, 58));
    stats->TrackFoodServe(PlatformType::Burger);
    engine::Clock::Set(Local(6, 0, 5));
    stats->TrackFoodServe(PlatformType::Burger);
    EXPECT_EQ(stats->dailyFoodServeCount, 2) << "memory keeps counting the same fields";
    // The date was fixed when the run loaded, so both servings go under the 5th although the clock
    // already says the 6th.
    engine->SetApplicationPause(true);
    EXPECT_EQ(Saved("dailyServedFoodCount03/05/2024"), 2);
    EXPECT_FALSE(engine::SaveFile().KeyExists("dailyServedFoodCount03/06/2024"));

    Restart();
    stats = StartRun(Local(6, 0, 10));
    EXPECT_EQ(stats->dailyFoodServeCount, 0) << "the new day does not start with yesterday's play";
    EXPECT_EQ(stats->foodServeCount, 2);
}

TEST_F(PlayerStatsTest, SavedOnPauseAndQuitButNotOnResumeNorIntoALevelChangesFreshFile) {
    PlayerStats* stats = StartRun(Local(5, 10));
    stats->dailyMoneySpend = 40;
    // Only going into pause saves. Coming back writes nothing, so the key is still absent.
    engine->SetApplicationPause(false);
    EXPECT_FALSE(engine::SaveFile().KeyExists("DAILY_MONEY_SPEND03/05/2024"));
    engine->SetApplicationPause(true);
    EXPECT_EQ(Saved("DAILY_MONEY_SPEND03/05/2024"), 40);

    engine::FindObjectOfType<SaveManager>()->ClearAllDataBeforeNextLevel();
    // The stats object lives on with its counts after the clear. Neither pause nor quit may write
    // them now, or the next level's file would begin with the last level's numbers.
    stats->dailyMoneySpend = 90;
    engine->SetApplicationPause(true);
    engine->Quit();
    EXPECT_FALSE(engine::SaveFile().KeyExists("DAILY_MONEY_SPEND03/05/2024"));
}

TEST_F(PlayerStatsTest, ForTodayAppendsTheLocalDate) {
    // A minute before local midnight, the UTC date is already the next day in zones west of UTC,
    // so there a key built from UTC would fail this check.
    engine::Clock::Set(Local(5, 23, 59));
    EXPECT_EQ(PlayerStats::ForToday("DAILY_UPGRADE_COUNT"), "DAILY_UPGRADE_COUNT03/05/2024");
}

}  // namespace
