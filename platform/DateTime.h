#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A signed duration in 100-ns ticks. The factories from floating-point
// amounts round to the nearest tick and saturate at the int64 range (NaN
// gives zero), so arithmetic on odd inputs never overflows.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 1'000 * TicksPerMillisecond;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(); }
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    static TimeSpan FromMilliseconds(double milliseconds);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);

    constexpr std::int64_t Ticks() const { return ticks_; }
    // Whole components, truncated toward zero: a negative span has negative parts.
    int Days() const;
    int Hours() const;
    int Minutes() const;
    int Seconds() const;
    int Milliseconds() const;
    double TotalMilliseconds() const;
    double TotalSeconds() const;
    double TotalMinutes() const;
    double TotalHours() const;
    double TotalDays() const;
    // The absolute value.
    TimeSpan Duration() const;

    // "[-][d.]hh:mm:ss[.fffffff]".
    std::string ToString() const;

    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    TimeSpan operator-() const;
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t ticks_ = 0;
};

// A calendar date and time of day: 100-ns ticks since 0001-01-01 00:00:00 in
// the proleptic Gregorian calendar (up to 9999-12-31 23:59:59.9999999) and a
// kind saying whether the ticks are UTC, the device's local time or neither.
//
// Comparison and subtraction look at the ticks only, not the kind, so mixing
// kinds compares wall-clock readings; convert first when that matters.
// ToUniversalTime takes an Unspecified value as local time and ToLocalTime
// takes it as UTC: each conversion treats it as the kind it converts from.
// The Add functions saturate at the first and last representable instant.
class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    // Throws std::out_of_range when the ticks or a component lie outside the calendar.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }
    static bool IsLeapYear(int year);
    // 0 for a month outside 1-12.
    static int DaysInMonth(int year, int month);

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    ::engine::DayOfWeek DayOfWeek() const;
    // 1 for January 1st.
    int DayOfYear() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const;
    DateTime WithKind(DateTimeKind kind) const;

    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    // Keeps the day of the month where it exists, else the month's last day.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // Custom patterns: yyyy yy MM M MMM MMMM dd d ddd dddd HH H hh h mm m ss s,
    // f to fffffff, F to FFFFFFF, tt t, K, z zz zzz; text in '...' or "..."
    // and characters after a backslash are copied, as is every other
    // character ('/' and ':' included, whatever the device's locale). The
    // one-letter standard forms o O s u d D f F g G t T r R M m Y y stand for
    // their invariant patterns; an empty format is "G".
    std::string ToString(std::string_view format) const;
    // "yyyy-MM-ddTHH:mm:ss.fffffffK": "Z" for UTC, the local offset ("+02:00")
    // for local time, nothing for Unspecified.
    std::string ToRoundTripString() const;

    // Reads the ISO 8601 forms (date, optional 'T' or ' ' and HH:mm[:ss[.f...]],
    // optional "Z" or an offset) and "MM/dd/yyyy[ HH:mm[:ss][ AM|PM]]" (one or
    // two digits for month, day and hour). "Z" gives a UTC value, an offset a
    // local value converted to the device's zone, no zone an Unspecified one.
    // Parse throws std::invalid_argument on anything else.
    static DateTime Parse(std::string_view text);
    static std::optional<DateTime> TryParse(std::string_view text);

    static DateTime FromUnixSeconds(std::int64_t seconds);
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);
    // Through ToUniversalTime; rounded down (toward the past).
    std::int64_t ToUnixSeconds() const;
    std::int64_t ToUnixMilliseconds() const;

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }
    DateTime& operator+=(TimeSpan span) { return *this = Add(span); }
    DateTime& operator-=(TimeSpan span) { return *this = Add(-span); }
    bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    std::strong_ordering operator<=>(const DateTime& other) const {
        return ticks_ <=> other.ticks_;
    }

private:
    struct Unchecked {};
    constexpr DateTime(Unchecked, std::int64_t ticks, DateTimeKind kind)
        : ticks_(ticks), kind_(kind) {}

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

std::ostream& operator<<(std::ostream& out, const DateTime& value);
std::ostream& operator<<(std::ostream& out, const TimeSpan& value);

// Stored as the round-trip text, so the kind survives.
void to_json(nlohmann::json& json, const DateTime& value);
void from_json(const nlohmann::json& json, DateTime& value);
void to_json(nlohmann::ordered_json& json, const DateTime& value);
void from_json(const nlohmann::ordered_json& json, DateTime& value);

}  // namespace engine
