/*
 * Checks the calendar, text, zone, arithmetic and Unix-time behaviour of DateTime and TimeSpan,
 * mostly with tables of inputs and expected results. A DateTime is a count of ticks, ten million
 * to the second, from the start of year 1, together with a kind that marks the reading as UTC,
 * local or unspecified. Zone conversions and local text depend on the current time zone, so the
 * tests that use them install a ScopedTimeZone first.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "StorageFixtures.h"

namespace engine {
namespace {

using testing::ScopedTimeZone;

// Zones as POSIX rules, so the tests need no time-zone database.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
// A POSIX offset is what must be added to local time to reach UTC, so -1 means one hour ahead of
// it. M3.5.0 is the last Sunday in March, at 02:00 by default; M10.5.0/3 is the last Sunday in
// October at 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// The angle brackets let the zone's name contain a sign and digits. There is no second name, so
// the zone has no summer time.
constexpr const char* kKolkata = "<+0530>-5:30";

// Known instants, checked against independent sources.
TEST(DateTimeTest, CalendarOfKnownInstants) {
    struct Case {
        int year, month, day;
        std::int64_t ticks;
        DayOfWeek dayOfWeek;
        int dayOfYear;
    };
    // Ticks start at 0 on 0001-01-01. Day 60 is 29 February in 2000 but 1 March in 1900, which had
    // no leap day. MaxTicks is the last tick of 9999, so the start of that day lies one day less
    // one tick before it.
    const Case cases[] = {
        {1, 1, 1, 0, DayOfWeek::Monday, 1},
        {1970, 1, 1, 621'355'968'000'000'000, DayOfWeek::Thursday, 1},
        {2000, 1, 1, 630'822'816'000'000'000, DayOfWeek::Saturday, 1},
        {2000, 2, 29, 630'822'816'000'000'000 + 59 * TimeSpan::TicksPerDay, DayOfWeek::Tuesday, 60},
        {1900, 3, 1, 599'317'056'000'000'000, DayOfWeek::Thursday, 60},
        {2024, 12, 31, 638'712'864'000'000'000 - TimeSpan::TicksPerDay, DayOfWeek::Tuesday, 366},
        {9999, 12, 31, DateTime::MaxTicks - TimeSpan::TicksPerDay + 1, DayOfWeek::Friday, 365},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        const DateTime date(c.year, c.month, c.day);
        EXPECT_EQ(date.Ticks(), c.ticks);
        EXPECT_EQ(date.DayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(date.DayOfYear(), c.dayOfYear);
        // The same row is now read the other way, from ticks to components.
        const DateTime back(c.ticks);
        EXPECT_EQ(back.Year(), c.year);
        EXPECT_EQ(back.Month(), c.month);
        EXPECT_EQ(back.Day(), c.day);
    }
}

// Every day of four centuries, leap rules included: components and ticks agree.
TEST(DateTimeTest, EveryDayRoundTripsThroughItsComponents) {
    // The loop runs from 1600 through 2400. It meets the leap century years 1600, 2000 and 2400,
    // and also 1700, 1800, 1900, 2100, 2200 and 2300, which are not leap years.
    DateTime day(1600, 1, 1);
    const DateTime end(2401, 1, 1);
    // The weekday is counted on from the first day, so the loop proves that none is skipped; the
    // known instants above pin the names to dates.
    int expectedWeekday = static_cast<int>(day.DayOfWeek());
    while (day < end) {
        const DateTime rebuilt(day.Year(), day.Month(), day.Day());
        // ASSERT ends the test at the first bad day, as one error could otherwise repeat over some
        // 290,000 days.
        ASSERT_EQ(rebuilt.Ticks(), day.Ticks()) << day;
        ASSERT_EQ(static_cast<int>(day.DayOfWeek()), expectedWeekday) << day;
        ASSERT_LE(day.Day(), DateTime::DaysInMonth(day.Year(), day.Month())) << day;
        day = day.AddDays(1);
        expectedWeekday = (expectedWeekday + 1) % 7;
    }
}

TEST(DateTimeTest, ComponentsOfATimeOfDay) {
    // The components have different values, so a mixed-up field shows.
    const DateTime t(2024, 3, 5, 14, 7, 9, 12);
    EXPECT_EQ(t.Hour(), 14);
    EXPECT_EQ(t.Minute(), 7);
    EXPECT_EQ(t.Second(), 9);
    EXPECT_EQ(t.Millisecond(), 12);
    EXPECT_EQ(t.Date(), DateTime(2024, 3, 5));
    // The five-argument span starts with days, unlike the three-argument one used further down,
    // which starts with hours.
    EXPECT_EQ(t.TimeOfDay(), TimeSpan(0, 14, 7, 9, 12));
}

TEST(DateTimeTest, InvalidComponentsAreRefused) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
    };
    // Each row breaks one field by the smallest step past its limit, such as hour 24 or minute 60,
    // and keeps the others valid.
    const Case cases[] = {
        {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},   {2024, 13, 1, 0, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0, 0},  {2024, 4, 31, 0, 0, 0, 0},   {0, 1, 1, 0, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},   {2024, 1, 1, 0, 60, 0, 0},
        {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000}, {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_THROW(DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond),
                     std::out_of_range)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
            << c.second << "." << c.millisecond;
    // Ticks are accepted from 0 through MaxTicks, both included.
    EXPECT_THROW(DateTime(-1), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
}

TEST(DateTimeTest, CustomAndStandardFormats) {
    // 123'456 ticks are 12.3456 ms, so the fraction reads 0123456 in full and 012 with three
    // digits.
    const DateTime t = DateTime(2024, 3, 5, 14, 7, 9).AddTicks(123'456);
    const DateTime midnight(2024, 12, 31);
    // A single letter is a standard format and a longer text is a pattern: "d" alone is the whole
    // short date, while in "M/d/yy" it is the day without a leading zero.
    struct Case {
        DateTime value;
        const char* format;
        const char* expected;
    };
    // f keeps trailing zeros; F drops them and, when no digit is left, the point as well, so
    // midnight ends in ":00". Midnight is 12 on the 12-hour clock. "u" adds its Z even to an
    // unspecified value, while "o" adds one when the kind is Utc.
    const Case cases[] = {
        {t, "MM/dd/yyyy", "03/05/2024"},
        {t, "yyyy-MM-dd HH:mm:ss.fff", "2024-03-05 14:07:09.012"},
        {t, "M/d/yy h:m:s tt", "3/5/24 2:7:9 PM"},
        {t, "dddd, MMMM d", "Tuesday, March 5"},
        {t, "ddd dd MMM", "Tue 05 Mar"},
        {t, "'Day' dd \\a\\t HH\"h\"", "Day 05 at 14h"},
        {t, "fffffff|FFFFFFF|f", "0123456|0123456|0"},
        {midnight, "HH:mm:ss.FFF", "00:00:00"},
        {midnight, "hh tt|h t", "12 AM|12 A"},
        {t, "", "03/05/2024 14:07:09"},
        {t, "G", "03/05/2024 14:07:09"},
        {t, "d", "03/05/2024"},
        {t, "T", "14:07:09"},
        {t, "t", "14:07"},
        {t, "s", "2024-03-05T14:07:09"},
        {t, "u", "2024-03-05 14:07:09Z"},
        {t, "o", "2024-03-05T14:07:09.0123456"},
        {t.WithKind(DateTimeKind::Utc), "o", "2024-03-05T14:07:09.0123456Z"},
        {t.WithKind(DateTimeKind::Utc), "yyyyMMddHHmmss K zzz", "20240305140709 Z +00:00"},
        {DateTime(1, 1, 1), "yyyy-MM-dd", "0001-01-01"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.expected) << c.format;
    // Without an argument the text is the one that "G" gives.
    EXPECT_EQ(t.ToString(), "03/05/2024 14:07:09");
}

// The days that key per-day counters must not depend on the device's locale
// or zone: the format is applied to the reading as it is.
TEST(DateTimeTest, DayKeysFollowTheLocalReading) {
    ScopedTimeZone zone(kKolkata);
    // 20:00 UTC plus 5:30 is 01:30 on 2 January, so two readings of one instant give different day
    // keys.
    const DateTime lateUtc(2024, 1, 1, 20, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(lateUtc.ToString("MM/dd/yyyy"), "01/01/2024");
    EXPECT_EQ(lateUtc.ToLocalTime().ToString("MM/dd/yyyy"), "01/02/2024");
}

TEST(DateTimeTest, ParsesTheRoundTripAndMonthFirstForms) {
    // A text with an offset comes back as a local reading. With the zone at UTC, the expected
    // ticks are simply the written time minus its offset: 14:07:09+02:00 becomes 12:07:09.
    ScopedTimeZone zone("UTC0");
    struct Case {
        const char* text;
        DateTime expected;
        DateTimeKind kind;
    };
    const DateTime base(2024, 3, 5, 14, 7, 9);
    // Digits past the seventh are cut, not rounded: .123456789 gives 1'234'567 ticks. A comma may
    // start the fraction, the offset may lack its colon or its minutes, and white space around the
    // text is ignored. In the slash form the month comes first, and 12 am is hour 0.
    const Case cases[] = {
        {"2024-03-05T14:07:09.0123456", base.AddTicks(123'456), DateTimeKind::Unspecified},
        {"2024-03-05T14:07:09Z", base, DateTimeKind::Utc},
        {"2024-03-05T14:07:09.123456789Z", base.AddTicks(1'234'567), DateTimeKind::Utc},
        {"2024-03-05T14:07:09,5z", base.AddMilliseconds(500), DateTimeKind::Utc},
        {"2024-03-05T14:07:09+02:00", base.AddHours(-2), DateTimeKind::Local},
        {"2024-03-05T14:07:09-0530", base.AddHours(5.5), DateTimeKind::Local},
        {"2024-03-05T14:07:09+01", base.AddHours(-1), DateTimeKind::Local},
        {"2024-03-05 14:07", base.AddSeconds(-9), DateTimeKind::Unspecified},
        {"2024-03-05", DateTime(2024, 3, 5), DateTimeKind::Unspecified},
        {"  2024-03-05T14:07:09Z \n", base, DateTimeKind::Utc},
        {"03/05/2024 14:07:09", base, DateTimeKind::Unspecified},
        {"3/5/2024 2:07:09 PM", base, DateTimeKind::Unspecified},
        {"12/31/2024 12:00:00 am", DateTime(2024, 12, 31), DateTimeKind::Unspecified},
        {"12/31/2024 12:30 PM", DateTime(2024, 12, 31, 12, 30, 0), DateTimeKind::Unspecified},
        {"02/29/2024", DateTime(2024, 2, 29), DateTimeKind::Unspecified},
    };
    for (const auto& c : cases) {
        const auto parsed = DateTime::TryParse(c.text);
        // ASSERT is needed here because the lines below dereference parsed.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->Ticks(), c.expected.Ticks()) << c.text;
        // The expected values are built without a kind, so the kind is compared on its own.
        EXPECT_EQ(parsed->Kind(), c.kind) << c.text;
        EXPECT_EQ(DateTime::Parse(c.text), *parsed) << c.text;
    }
}

TEST(DateTimeTest, RefusesWhatIsNotADateTime) {
    // The dashed form needs two-digit months and days, though the slash form takes "3/5/2024". The
    // last two rows are well formed, but their offsets push the instant out of the calendar:
    // midnight on 0001-01-01 at +01:00 is 23:00 UTC on the day before it starts.
    const char* const cases[] = {
        "",
        "not a date",
        "2024-02-30",
        "2023-02-29T00:00:00",
        "2024-13-01",
        "0000-01-01",
        "2024-3-5",
        "2024-03-05T24:00:00",
        "2024-03-05T14:60",
        "2024-03-05T14:07:60",
        "2024-03-05T14:07:09.",
        "2024-03-05T14:07:09+15:00",
        "2024-03-05T14:07:09+02:",
        "2024-03-05T14:07:09Zjunk",
        "2024-03-05T",
        "03/05/24",
        "13/01/2024",
        "12/31/2024 13:00:00 PM",
        "12/31/2024 0:00:00 AM",
        "12/31/2024 10:00:00 XM",
        "0001-01-01T00:00:00+01:00",
        "9999-12-31T23:59:59-01:00",
    };
    // Parse throws invalid_argument even for a date such as 30 February, where the constructor
    // throws out_of_range.
    for (const char* text : cases) {
        EXPECT_FALSE(DateTime::TryParse(text).has_value()) << text;
        EXPECT_THROW(DateTime::Parse(text), std::invalid_argument) << text;
    }
}

TEST(DateTimeTest, ZoneConversions) {
    struct Case {
        const char* zone;
        DateTime utc;
        DateTime local;
    };
    // In Berlin 00:59:59 UTC is 01:59:59, and one second later the clock shows 03:00:00, since the
    // hour from 02:00 is skipped that night. No row uses an hour that autumn repeats, so each
    // local reading leads back to one instant.
    const Case cases[] = {
        {kNewYork, DateTime(2024, 1, 15, 12, 0, 0), DateTime(2024, 1, 15, 7, 0, 0)},
        {kNewYork, DateTime(2024, 7, 15, 12, 0, 0), DateTime(2024, 7, 15, 8, 0, 0)},
        {kNewYork, DateTime(2024, 1, 1, 3, 0, 0), DateTime(2023, 12, 31, 22, 0, 0)},
        {kBerlin, DateTime(2024, 7, 1, 0, 30, 0), DateTime(2024, 7, 1, 2, 30, 0)},
        {kBerlin, DateTime(2024, 3, 31, 0, 59, 59), DateTime(2024, 3, 31, 1, 59, 59)},
        {kBerlin, DateTime(2024, 3, 31, 1, 0, 0), DateTime(2024, 3, 31, 3, 0, 0)},
        {kKolkata, DateTime(2024, 1, 1, 20, 0, 0), DateTime(2024, 1, 2, 1, 30, 0)},
        {"UTC0", DateTime(2024, 1, 1, 20, 0, 0), DateTime(2024, 1, 1, 20, 0, 0)},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that each row gets its own zone, and ahead of the
        // conversions that depend on it.
        ScopedTimeZone zone(c.zone);
        // The table holds bare readings; the kind put on here decides whether a conversion changes
        // anything.
        const DateTime utc = c.utc.WithKind(DateTimeKind::Utc);
        const DateTime local = c.local.WithKind(DateTimeKind::Local);
        SCOPED_TRACE(std::string(c.zone) + " " + utc.ToRoundTripString());

        EXPECT_EQ(utc.ToLocalTime().Ticks(), local.Ticks());
        EXPECT_EQ(utc.ToLocalTime().Kind(), DateTimeKind::Local);
        EXPECT_EQ(local.ToUniversalTime().Ticks(), utc.Ticks());
        EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
        // Each conversion takes an Unspecified value as the kind it converts from.
        EXPECT_EQ(utc.WithKind(DateTimeKind::Unspecified).ToLocalTime().Ticks(), local.Ticks());
        EXPECT_EQ(local.WithKind(DateTimeKind::Unspecified).ToUniversalTime().Ticks(), utc.Ticks());
        // A conversion to the kind a value already has changes nothing.
        EXPECT_EQ(utc.ToUniversalTime().Ticks(), utc.Ticks());
        EXPECT_EQ(local.ToLocalTime().Ticks(), local.Ticks());
    }
}

// A stored date-time comes back as the same instant and the same kind, in
// whatever zone it was written.
TEST(DateTimeTest, RoundTripTextKeepsInstantAndKind) {
    const char* const zones[] = {"UTC0", kNewYork, kBerlin, kKolkata};
    // The readings near both ends stay a day inside the calendar because their UTC instants must
    // fit too: 0001-01-02 00:00 in Kolkata is 18:30 UTC on 1 January. The 1969 reading is one tick
    // short of 1970.
    const DateTime readings[] = {
        DateTime(2024, 3, 5, 14, 7, 9).AddTicks(1'234'567),
        DateTime(2024, 7, 1, 23, 59, 59),
        DateTime(1969, 12, 31, 23, 59, 59).AddTicks(9'999'999),
        DateTime(1, 1, 2),
        DateTime(9999, 12, 30, 23, 59, 59),
    };
    // The kinds differ in how their text ends: nothing for Unspecified, Z for Utc and an offset
    // for Local. Parsing recovers the kind from that ending.
    const DateTimeKind kinds[] = {DateTimeKind::Unspecified, DateTimeKind::Utc,
                                  DateTimeKind::Local};
    for (const char* name : zones) {
        ScopedTimeZone zone(name);
        for (const DateTime& reading : readings) {
            for (const DateTimeKind kind : kinds) {
                const DateTime value = reading.WithKind(kind);
                const std::string text = value.ToRoundTripString();
                const auto back = DateTime::TryParse(text);
                ASSERT_TRUE(back.has_value()) << name << " " << text;
                EXPECT_EQ(back->Ticks(), value.Ticks()) << name << " " << text;
                EXPECT_EQ(back->Kind(), kind) << name << " " << text;

                // JSON holds the round-trip text as a plain string, so a saved value keeps its
                // kind as well as its ticks.
                nlohmann::json json = value;
                EXPECT_EQ(json.get<std::string>(), text);
                const auto fromJson = json.get<DateTime>();
                EXPECT_EQ(fromJson.Ticks(), value.Ticks());
                EXPECT_EQ(fromJson.Kind(), kind);
            }
        }
    }
}

TEST(DateTimeTest, LocalTextCarriesTheZoneOffsetOfItsDate) {
    struct Case {
        const char* zone;
        DateTime local;
        const char* expected;
    };
    // Berlin has two rows because the offset belongs to the date being written, +02:00 in July and
    // +01:00 in January. Kolkata covers an offset with minutes.
    const Case cases[] = {
        {kBerlin, DateTime(2024, 7, 1, 12, 0, 0), "2024-07-01T12:00:00.0000000+02:00"},
        {kBerlin, DateTime(2024, 1, 1, 12, 0, 0), "2024-01-01T12:00:00.0000000+01:00"},
        {kNewYork, DateTime(2024, 1, 1, 12, 0, 0), "2024-01-01T12:00:00.0000000-05:00"},
        {kKolkata, DateTime(2024, 1, 1, 12, 0, 0), "2024-01-01T12:00:00.0000000+05:30"},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(c.local.WithKind(DateTimeKind::Local).ToRoundTripString(), c.expected);
    }
}

TEST(DateTimeTest, JsonRefusesOtherTypes) {
    // The last entry has the right JSON type but is not a date, so it has to fail in parsing. The
    // type of the exception is left open.
    for (const auto& json : {nlohmann::json(5), nlohmann::json(true), nlohmann::json::array(),
                             nlohmann::json("yesterday")})
        EXPECT_ANY_THROW(json.get<DateTime>()) << json.dump();
}

TEST(DateTimeTest, ArithmeticAndSpans) {
    // About two minutes before midnight, so that small additions cross into the next day: 3
    // minutes lead to 00:01:01 on 6 March.
    const DateTime saved(2024, 3, 5, 23, 58, 1, DateTimeKind::Local);
    struct Case {
        const char* name;
        DateTime later;
        double totalSeconds;
        int wholeMinutes;
    };
    // wholeMinutes is the total cut toward zero by the cast below: 89 s are 1.48 minutes and give
    // 1, and -150 s are -2.5 minutes and give -2, not -3. TimeSpan(1, 2, 3) is 3600 + 120 + 3 =
    // 3723 s.
    const Case cases[] = {
        {"89 s later", saved.AddSeconds(89), 89, 1},
        {"clock set back", saved.AddSeconds(-150), -150, -2},
        {"across midnight", saved.AddMinutes(3), 180, 3},
        {"a day", saved.AddDays(1), 86400, 1440},
        {"hours", saved.AddHours(-1.5), -5400, -90},
        {"millis", saved.AddMilliseconds(2500), 2.5, 0},
        {"ticks", saved.AddTicks(TimeSpan::TicksPerSecond), 1, 0},
        {"span", saved + TimeSpan(1, 2, 3), 3723, 62},
        {"minus span", saved - TimeSpan::FromMinutes(2), -120, -2},
    };
    for (const auto& c : cases) {
        const TimeSpan away = c.later - saved;
        EXPECT_DOUBLE_EQ(away.TotalSeconds(), c.totalSeconds) << c.name;
        EXPECT_EQ(static_cast<int>(away.TotalMinutes()), c.wholeMinutes) << c.name;
        // Adding time must keep the kind, because later conversions go by it.
        EXPECT_EQ(c.later.Kind(), DateTimeKind::Local) << c.name;
    }

    const DateTime almostMidnight(2024, 3, 5, 23, 59, 30);
    // Date cuts the reading to 00:00 of the same day and AddDays moves on to the next; taking away
    // 23:59:30 leaves 30 s.
    const TimeSpan untilMidnight = almostMidnight.Date().AddDays(1) - almostMidnight;
    EXPECT_EQ(untilMidnight.Hours(), 0);
    EXPECT_EQ(untilMidnight.Minutes(), 0);
    EXPECT_EQ(untilMidnight.Seconds(), 30);
    EXPECT_TRUE(almostMidnight < almostMidnight.AddTicks(1));
    EXPECT_EQ(DateTime(2024, 12, 31).AddDays(1), DateTime(2025, 1, 1));
}

TEST(DateTimeTest, MonthsAndYearsKeepTheDayWhereItExists) {
    struct Case {
        DateTime from;
        int months;
        DateTime expected;
    };
    // The day is cut to the length of the target month, so 31 January becomes 29 or 28 February,
    // and the time of day stays. Months carry across years: May 2024 less 25 is April 2022.
    // Results past either end become the limit itself, as three months before March of year 1
    // would be December of year 0.
    const Case cases[] = {
        {DateTime(2024, 1, 31, 8, 0, 0), 1, DateTime(2024, 2, 29, 8, 0, 0)},
        {DateTime(2023, 1, 31), 1, DateTime(2023, 2, 28)},
        {DateTime(2024, 3, 31), -1, DateTime(2024, 2, 29)},
        {DateTime(2024, 11, 15), 2, DateTime(2025, 1, 15)},
        {DateTime(2024, 2, 29), 12, DateTime(2025, 2, 28)},
        {DateTime(2024, 5, 1), -25, DateTime(2022, 4, 1)},
        {DateTime(1, 3, 1), -3, DateTime::MinValue()},
        {DateTime(9999, 11, 1), 3, DateTime::MaxValue()},
    };
    for (const auto& c : cases) EXPECT_EQ(c.from.AddMonths(c.months), c.expected) << c.from;
    // Years follow the same rule: a leap day moves to 28 February in a common year and stays the
    // 29th in a leap year.
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(-4), DateTime(2020, 2, 29));
}

// Odd amounts (a corrupt saved cooldown, a huge offline span) never wrap.
TEST(DateTimeTest, AddingSaturatesAtTheCalendarEnds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const DateTime t(2024, 3, 5);
    struct Case {
        DateTime result;
        DateTime expected;
    };
    // NaN has no direction and adds nothing, while infinity goes to the end. The largest int64
    // would overflow if added to the ticks, and signed overflow is undefined in C++, so the limit
    // has to be applied before the sum.
    const Case cases[] = {
        {DateTime::MaxValue().AddDays(1), DateTime::MaxValue()},
        {DateTime::MinValue().AddSeconds(-1), DateTime::MinValue()},
        {t.AddSeconds(1e300), DateTime::MaxValue()},
        {t.AddSeconds(-1e300), DateTime::MinValue()},
        {t.AddDays(inf), DateTime::MaxValue()},
        {t.AddHours(nan), t},
        {t.AddTicks(std::numeric_limits<std::int64_t>::max()), DateTime::MaxValue()},
        {t.AddTicks(std::numeric_limits<std::int64_t>::min()), DateTime::MinValue()},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.result;
    // A span is not bound to the calendar, so it saturates at the limits of its 64-bit tick count.
    EXPECT_EQ(TimeSpan::FromSeconds(1e300).Ticks(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ((TimeSpan(std::numeric_limits<std::int64_t>::max()) + TimeSpan(1)).Ticks(),
              std::numeric_limits<std::int64_t>::max());
}

TEST(DateTimeTest, SpanComponentsAndText) {
    struct Case {
        TimeSpan span;
        int days, hours, minutes, seconds, milliseconds;
        const char* text;
    };
    // The parts are cut toward zero and share the span's sign: -90.5 s is -1 minute, -30 seconds
    // and -500 milliseconds. The text writes the sign once in front, and leaves out days and
    // fraction when they are zero.
    const Case cases[] = {
        // 0.1 s is not exact in binary: the factory rounds to the nearest tick.
        {TimeSpan::FromSeconds(0.1), 0, 0, 0, 0, 100, "00:00:00.1000000"},
        {TimeSpan::FromSeconds(-90.5), 0, 0, -1, -30, -500, "-00:01:30.5000000"},
        {TimeSpan::FromHours(49.25), 2, 1, 15, 0, 0, "2.01:15:00"},
        {TimeSpan::FromDays(-1), -1, 0, 0, 0, 0, "-1.00:00:00"},
        {TimeSpan(7, 4, 9), 0, 7, 4, 9, 0, "07:04:09"},
        {TimeSpan::FromMilliseconds(1), 0, 0, 0, 0, 1, "00:00:00.0010000"},
        {TimeSpan::Zero(), 0, 0, 0, 0, 0, "00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.span.Days(), c.days) << c.text;
        EXPECT_EQ(c.span.Hours(), c.hours) << c.text;
        EXPECT_EQ(c.span.Minutes(), c.minutes) << c.text;
        EXPECT_EQ(c.span.Seconds(), c.seconds) << c.text;
        EXPECT_EQ(c.span.Milliseconds(), c.milliseconds) << c.text;
        EXPECT_EQ(c.span.ToString(), c.text);
        // Duration drops the sign, so a span and its negative have the same one.
        EXPECT_EQ((-c.span).Duration(), c.span.Duration()) << c.text;
    }
    // The Total methods give the whole span in one unit, fraction included; Hours() of the same 90
    // minutes would be 1.
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan::FromHours(36).TotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(1.5).TotalMilliseconds(), 1500);
}

TEST(DateTimeTest, UnixTime) {
    // A zone away from UTC shows that the Utc rows are not shifted while the Local one is.
    ScopedTimeZone zone(kNewYork);
    struct Case {
        DateTime value;
        std::int64_t seconds;
        std::int64_t milliseconds;
    };
    const Case cases[] = {
        {DateTime::UnixEpoch(), 0, 0},
        {DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc), 1'704'067'200, 1'704'067'200'000},
        {DateTime(2024, 1, 1, 0, 0, 0, 123, DateTimeKind::Utc), 1'704'067'200, 1'704'067'200'123},
        // Before 1970 the division rounds toward the past.
        {DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc), -1, -500},
        // Local readings are converted first: 19:00 in New York is midnight UTC.
        {DateTime(2023, 12, 31, 19, 0, 0, DateTimeKind::Local), 1'704'067'200, 1'704'067'200'000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToUnixSeconds(), c.seconds) << c.value;
        EXPECT_EQ(c.value.ToUnixMilliseconds(), c.milliseconds) << c.value;
        // The way back starts from milliseconds because the seconds have lost the fraction. The
        // result is UTC, so a local value is converted before the ticks are compared.
        const DateTime back = DateTime::FromUnixMilliseconds(c.milliseconds);
        EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
        EXPECT_EQ(back.Ticks(), c.value.ToUniversalTime().Ticks()) << c.value;
    }
    // 1'704'067'200 s are 19'723 days of 86'400 s.
    EXPECT_EQ(DateTime::FromUnixSeconds(1'704'067'200), DateTime(2024, 1, 1));
    // This many seconds would overflow a 64-bit tick count, so the result must stop at the end of
    // the calendar and not wrap.
    EXPECT_EQ(DateTime::FromUnixSeconds(std::numeric_limits<std::int64_t>::max()),
              DateTime::MaxValue());
}

}  // namespace
}  // namespace engine
