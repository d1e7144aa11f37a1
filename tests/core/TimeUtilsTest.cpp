/*
 * Checks the time arithmetic of TimeUtils against a clock that the tests set and advance
 * themselves, so no result depends on the real time. The fixture pins the clock, each test moves
 * it or derives a moment from it, and then compares what TimeUtils returns. Offline time is
 * measured from SaveManager's last save, or from the start of the run when nothing was saved, so
 * the manager must exist before the clock moves.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "CoreFixture.h"
#include "core/SaveManager.h"
#include "core/TimeUtils.h"
#include "platform/Clock.h"

namespace {

using core_test::CoreTest;
using engine::DateTime;
using engine::DateTimeKind;

constexpr int kMax = std::numeric_limits<int>::max();

class TimeUtilsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Set after the base set-up has run, so each test starts from this same moment; a test
        // that advances the clock measures from here.
        engine::Clock::Set(DateTime(2024, 1, 10, 9, 0, 0, DateTimeKind::Local));
    }
};

struct OfflineCase {
    const char* name;
    double secondsAway;  // negative: the clock was set back
    int minutes;
    int seconds;
};

void PrintTo(const OfflineCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeUtilsOfflineTest : public TimeUtilsTest,
                             public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(TimeUtilsOfflineTest, CountsWholeUnitsFromTheLastSave) {
    const OfflineCase& c = GetParam();
    SaveManager::I();  // nothing saved yet: the run's start counts
    engine::Clock::Advance(c.secondsAway);
    EXPECT_EQ(TimeUtils::I()->OfflineTimeMinutes(), c.minutes);
    EXPECT_EQ(TimeUtils::I()->OfflineTimeSeconds(), c.seconds);
}

// Fractions are cut toward zero, not rounded down: 59.9 s gives 59, and -90 s gives -1 minute
// where a floor would give -2. A century is 3,153,600,000 s, past the int limit of 2,147,483,647,
// so the seconds stop at kMax while the 52,560,000 minutes still fit.
INSTANTIATE_TEST_SUITE_P(Spans, TimeUtilsOfflineTest,
                         ::testing::Values(OfflineCase{"EightyNineSeconds", 89, 1, 89},
                                           OfflineCase{"JustUnderAMinute", 59.9, 0, 59},
                                           OfflineCase{"ThirtyDays", 30 * 86400.0, 43200, 2592000},
                                           OfflineCase{"ClockSetBackHalfAMinute", -30, 0, -30},
                                           OfflineCase{"ClockSetBackNinetySeconds", -90, -1, -90},
                                           OfflineCase{"ACenturyStopsAtTheIntLimit",
                                                       100 * 365 * 86400.0, 52560000, kMax}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeUtilsTest, OfflineTimeFollowsTheLatestSave) {
    SaveManager* manager = SaveManager::I();
    engine::Clock::Advance(600);
    manager->Save();
    engine::Clock::Advance(61);
    EXPECT_EQ(TimeUtils::I()->OfflineTimeMinutes(), 1);
    EXPECT_EQ(TimeUtils::I()->OfflineTimeSeconds(), 61);
}

// Part seconds left over count as a full one: 59.5 of 60 leaves 1. A start in the future (negative
// elapsed) never gives more than the full cooldown, a maximum of zero or less gives 0, and the
// 1e12 cases check that huge spans do not overflow.
TEST_F(TimeUtilsTest, CooldownLeft) {
    const struct {
        double elapsed;
        int maxCooldown;
        int left;
    } cases[] = {{0, 60, 60},  {10, 60, 50},   {59.5, 60, 1}, {60, 60, 0},
                 {100, 60, 0}, {-0.5, 60, 60}, {-30, 60, 60}, {-1e12, 60, 60},
                 {-30, 0, 0},  {-30, -5, 0},   {1e12, 60, 0}};
    const DateTime now = engine::Clock::Now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(TimeUtils::I()->WheelOfFortuneCooldown(now.AddSeconds(-c.elapsed), c.maxCooldown),
                  c.left);
    }
}

TEST_F(TimeUtilsTest, TimeUntilMidnightAndDateStrings) {
    const struct {
        int hour, minute, second;
        // The time of day and the time left add up to 24 hours, as in 16:55:51 + 07:04:09.
        const char* left;
    } cases[] = {{23, 59, 30, "00:00:30"}, {16, 55, 51, "07:04:09"}, {0, 0, 1, "23:59:59"}};
    for (const auto& c : cases) {
        engine::Clock::Set(DateTime(2024, 3, 5, c.hour, c.minute, c.second, DateTimeKind::Local));
        EXPECT_EQ(TimeUtils::TimeUntilMidnight(), c.left);
        EXPECT_EQ(TimeUtils::GetDateString("MM/dd/yyyy"), "03/05/2024");
    }
}

}  // namespace
