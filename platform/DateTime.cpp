/*
 * Does date, time and duration arithmetic on one 64-bit tick count: a DateTime holds ticks since
 * 0001-01-01 plus a kind, and a TimeSpan holds a signed number of ticks. The calendar helpers turn
 * ticks into year, month and day and back by pure integer arithmetic, and the C library is asked
 * just for the zone offset when a value moves between local time and UTC. Arithmetic on existing
 * values saturates at the ends of the range, while constructors and Parse throw on values they
 * cannot represent. ToString writes text by walking a pattern, TryParse reads two fixed layouts
 * through a Cursor, and the JSON functions store the round-trip text.
 */
#include "platform/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <ostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using std::int64_t;

constexpr int64_t kTicksPerMillisecond = TimeSpan::TicksPerMillisecond;
constexpr int64_t kTicksPerSecond = TimeSpan::TicksPerSecond;
constexpr int64_t kTicksPerMinute = TimeSpan::TicksPerMinute;
constexpr int64_t kTicksPerHour = TimeSpan::TicksPerHour;
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysTo1970 = 719'162;
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// The first three letters of each name double as its short form in ToString, so a replacement name
// needs a usable three-letter start.
const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
// Indexed by DayOfWeek with Sunday as 0. Tick 0 gives (0 + 1) % 7 = 1, Monday.
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// Civil-date arithmetic on days since 1970-01-01 (H. Hinnant's algorithms),
// exact over the whole calendar without touching the C library.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Counts years from March, so a leap day falls at the end of its year and the month lengths
    // before it follow one formula. January 1970 therefore belongs to year 1969 here.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. The y - 399 makes the
    // division round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year: March is month 0 and February 11. The 1st of April gives (153 *
    // 1 + 2) / 5 = 31, the days in March.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from the start of era 0 to 1970-01-01. For that date era is 4, yoe
    // 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil, undoing its steps in reverse order; the constants of the two must
// agree.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out of doe so that what remains divides evenly by 365. For 1970-01-01,
    // (135080 - 92 + 3 - 0) / 365 = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year that follows their March-based year: 369 +
    // 4 * 400 + 1 = 1970.
    return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

// Expects ticks of zero or more, as a DateTime holds, so the plain division already rounds down to
// a whole day.
Civil CivilOf(int64_t ticks) {
    return CivilFromDays(ticks / kTicksPerDay - kDaysTo1970);
}

// Rounds toward minus infinity where C++ division rounds toward zero. One tick before 1970 must be
// second -1; plain division would give 0 and merge it with the second after.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t result;
    // A sum can overflow only when both numbers have the same sign, so the sign of b tells which
    // end to stop at.
    if (__builtin_add_overflow(a, b, &result)) return b > 0 ? kInt64Max : kInt64Min;
    return result;
}

int64_t ClampToCalendar(int64_t ticks) {
    return std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks);
}

// Turns a fractional amount into whole ticks, rounding to the nearest. Not-a-number counts as
// zero, and infinities or huge amounts stop at the 64-bit limits, which the callers can pass on to
// the saturating arithmetic.
int64_t TicksFromDouble(double amount, int64_t ticksPerUnit) {
    if (std::isnan(amount)) return 0;
    const double ticks = amount * static_cast<double>(ticksPerUnit);
    // 9.2e18 is just below 2^63, so llround cannot overflow.
    if (ticks >= 9.2e18) return kInt64Max;
    if (ticks <= -9.2e18) return kInt64Min;
    return std::llround(ticks);
}

bool ValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::DaysInMonth(year, month);
}

// Seconds stop at 59 and hours at 23, so a leap second written as 60 and a midnight written as
// 24:00 are both refused.
bool ValidTime(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           millisecond >= 0 && millisecond < 1000;
}

// Does no checking: a 30th of February 2023 would quietly become the 2nd of March, so outside
// input must pass ValidDate first.
int64_t TicksOf(int year, int month, int day) {
    return (DaysFromCivil(year, month, day) + kDaysTo1970) * kTicksPerDay;
}

// The local zone's offset from UTC, in seconds, at a UTC instant.
int64_t LocalOffsetSeconds(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    // localtime_r fills our own struct, which lets several threads convert at once. If the C
    // library cannot represent the instant, the offset falls back to zero and local time reads as
    // UTC.
    if (localtime_r(&t, &parts) == nullptr) return 0;
    return parts.tm_gmtoff;
}

int64_t UnixSecondsOf(int64_t ticks) {
    return FloorDiv(ticks - DateTime::UnixEpochTicks, kTicksPerSecond);
}

int64_t LocalFromUtc(int64_t utcTicks) {
    // Picks up a changed TZ (a device that changed zones, or a test).
    tzset();
    const int64_t offset = LocalOffsetSeconds(UnixSecondsOf(utcTicks));
    // Near the ends of the calendar the offset could push the value out of range; it is held at
    // the end instead, since the callers build the result without a range check.
    return ClampToCalendar(utcTicks + offset * kTicksPerSecond);
}

int64_t UtcFromLocal(int64_t localTicks) {
    tzset();
    // The offset is known for UTC instants only: guess with the offset at the
    // local reading taken as UTC, then correct once with the offset found at
    // the guess. This settles every reading but those a clock change skips or
    // repeats, which get one of the two plausible answers.
    const int64_t asIfUtc = UnixSecondsOf(localTicks);
    // Example for New York on 2024-03-10, when the offset goes from -5 h to -4 h at 07:00 UTC. The
    // reading 04:00 taken as UTC gives -5 h, the guess 09:00 UTC then gives -4 h, and the result
    // is 08:00 UTC, as it should be.
    const int64_t first = LocalOffsetSeconds(asIfUtc);
    const int64_t second = LocalOffsetSeconds(asIfUtc - first);
    return ClampToCalendar(localTicks - second * kTicksPerSecond);
}

// The width is a minimum filled with leading zeros; a longer number is written whole.
void AppendNumber(std::string& out, int64_t value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
    out += buffer;
}

// The count of digits picks the form: 19800 seconds gives "+5" for 1, "+05" for 2 and "+05:30" for
// 3. The sign is written first and the rest works on the magnitude, so hours and minutes cannot
// carry signs of their own.
void AppendOffset(std::string& out, int64_t offsetSeconds, int digits) {
    out += offsetSeconds < 0 ? '-' : '+';
    const int64_t minutes = std::llabs(offsetSeconds) / 60;
    AppendNumber(out, minutes / 60, digits == 1 ? 1 : 2);
    if (digits >= 3) {
        out += ':';
        AppendNumber(out, minutes % 60, 2);
    }
}

// Gives the pattern behind a one-letter format, or an empty view when the letter has none, which
// tells ToString to read it as a pattern itself. The quotes keep words literal; without them the M
// in GMT would print the month. The "Z" and "GMT" are plain text too: no conversion happens, so a
// local value must go through ToUniversalTime first.
std::string_view StandardPattern(char letter) {
    switch (letter) {
        case 'o':
        case 'O':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'r':
        case 'R':
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 'M':
        case 'm':
            return "MMMM dd";
        case 'Y':
        case 'y':
            return "yyyy MMMM";
        default:
            return {};
    }
}

// A forward-only reader for the parse forms.
class Cursor {
public:
    // Keeps a view and not a copy, so the text must outlive the cursor.
    explicit Cursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    bool Take(char c) {
        // Peek gives '\0' at the end, so without the AtEnd test a request for '\0' would match
        // there and step past the text.
        if (Peek() != c || AtEnd()) return false;
        ++pos_;
        return true;
    }
    // Reads greedily up to maxCount. On failure the digits read so far stay consumed, so a caller
    // has to give up the whole parse and not try another form from here.
    bool TakeDigits(int minCount, int maxCount, int& value) {
        int count = 0;
        value = 0;
        while (count < maxCount && !AtEnd() && IsDigit(Peek())) {
            value = value * 10 + (text_[pos_++] - '0');
            ++count;
        }
        return count >= minCount;
    }
    // Up to seven digits become ticks; further digits are read and dropped.
    bool TakeFraction(int64_t& ticks) {
        ticks = 0;
        int count = 0;
        while (!AtEnd() && IsDigit(Peek())) {
            if (count < 7) ticks = ticks * 10 + (text_[pos_] - '0');
            ++pos_;
            ++count;
        }
        // Scales a short fraction up to seven places: ".5" reads 5 and becomes 5,000,000 ticks.
        // Longer ones are cut, not rounded: ".12345678" gives 1,234,567.
        for (int i = count; i < 7; ++i) ticks *= 10;
        return count > 0;
    }
    // The word must be given in upper case, because just the text's letters are raised before
    // comparing. A mismatch leaves the position alone, so another word can be tried.
    bool TakeWord(std::string_view word) {
        if (text_.size() - pos_ < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text_[pos_ + i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != word[i]) return false;
        }
        pos_ += word.size();
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The zero date is invalid on purpose for TicksOf, while the zero time stands for midnight when
// the text holds a date alone.
struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
};

std::optional<int64_t> TicksOf(const Fields& f) {
    // Milliseconds are passed as 0 because the part below a second is already in ticks in
    // fraction, which TakeFraction keeps under one second.
    if (!ValidDate(f.year, f.month, f.day) || !ValidTime(f.hour, f.minute, f.second, 0))
        return std::nullopt;
    return TicksOf(f.year, f.month, f.day) + f.hour * kTicksPerHour + f.minute * kTicksPerMinute +
           f.second * kTicksPerSecond + f.fraction;
}

// HH:mm[:ss[.f...]] after the date.
bool TakeTime(Cursor& in, Fields& f, int minHourDigits) {
    if (!in.TakeDigits(minHourDigits, 2, f.hour) || !in.Take(':') || !in.TakeDigits(2, 2, f.minute))
        return false;
    // Seconds may be missing, but a separator that was taken must be followed by its digits:
    // "12:30" is accepted, "12:30:" and "12:30:05." are not.
    if (in.Take(':')) {
        if (!in.TakeDigits(2, 2, f.second)) return false;
        if ((in.Take('.') || in.Take(',')) && !in.TakeFraction(f.fraction)) return false;
    }
    return true;
}

std::optional<DateTime> ParseIso(std::string_view text) {
    Cursor in(text);
    Fields f;
    if (!in.TakeDigits(4, 4, f.year) || !in.Take('-') || !in.TakeDigits(2, 2, f.month) ||
        !in.Take('-') || !in.TakeDigits(2, 2, f.day))
        return std::nullopt;
    // Taking the separator commits to a time: "2024-01-05" is midnight, but "2024-01-05T" is
    // refused.
    if ((in.Take('T') || in.Take('t') || in.Take(' ')) && !TakeTime(in, f, 2)) return std::nullopt;

    DateTimeKind kind = DateTimeKind::Unspecified;
    int64_t offsetMinutes = 0;
    if (in.Take('Z') || in.Take('z')) {
        kind = DateTimeKind::Utc;
    } else if (in.Peek() == '+' || in.Peek() == '-') {
        // The comma expression consumes the plus sign and yields 1, so the cursor is past the sign
        // in both cases.
        const int sign = in.Take('-') ? -1 : (in.Take('+'), 1);
        int hours = 0, minutes = 0;
        if (!in.TakeDigits(2, 2, hours)) return std::nullopt;
        // Accepts "+05", "+0530" and "+05:30". After a colon, or when text remains, two minute
        // digits are required.
        const bool colon = in.Take(':');
        if ((colon || !in.AtEnd()) && !in.TakeDigits(2, 2, minutes)) return std::nullopt;
        // Offsets reach 14 hours at most: "+14:00" passes and "+14:01" does not.
        if (hours > 14 || minutes > 59 || hours * 60 + minutes > 14 * 60) return std::nullopt;
        offsetMinutes = sign * (hours * 60 + minutes);
        kind = DateTimeKind::Local;
    }
    if (!in.AtEnd()) return std::nullopt;

    const auto ticks = TicksOf(f);
    if (!ticks) return std::nullopt;
    if (kind != DateTimeKind::Local) return DateTime(*ticks, kind);
    // The written reading is ahead of UTC by the offset, so it is subtracted: 12:00 with "+02:00"
    // is 10:00 UTC. The value returned is that instant in the device's zone, not the zone written
    // in the text.
    const int64_t utc = *ticks - offsetMinutes * kTicksPerMinute;
    // A valid date can still leave the calendar once the offset is applied, as
    // 0001-01-01T00:00+01:00 does. Refusing it here keeps the constructor below from throwing out
    // of TryParse.
    if (utc < 0 || utc > DateTime::MaxTicks) return std::nullopt;
    return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
}

// The month comes first, so "03/04/2024" is the 4th of March. Without AM or PM the hour is read on
// the 24-hour clock, and the result carries no zone.
std::optional<DateTime> ParseMonthFirst(std::string_view text) {
    Cursor in(text);
    Fields f;
    if (!in.TakeDigits(1, 2, f.month) || !in.Take('/') || !in.TakeDigits(1, 2, f.day) ||
        !in.Take('/') || !in.TakeDigits(4, 4, f.year))
        return std::nullopt;
    if (in.Take(' ')) {
        if (!TakeTime(in, f, 1)) return std::nullopt;
        if (in.Take(' ')) {
            const bool pm = in.TakeWord("PM");
            if (!pm && !in.TakeWord("AM")) return std::nullopt;
            // Checked before the conversion, since afterwards "0:30 AM" or "13:30 PM" could no
            // longer be told from a proper time. Then 12 AM becomes 0, 12 PM becomes 12 and 1 PM
            // becomes 13.
            if (f.hour < 1 || f.hour > 12) return std::nullopt;
            f.hour = f.hour % 12 + (pm ? 12 : 0);
        }
    }
    if (!in.AtEnd()) return std::nullopt;
    const auto ticks = TicksOf(f);
    if (!ticks) return std::nullopt;
    return DateTime(*ticks, DateTimeKind::Unspecified);
}

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// ---- TimeSpan ----

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds) {}

// The parts need not be within their usual ranges and may differ in sign; they are simply summed,
// so 90 minutes makes 1 hour 30.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute +
             seconds * kTicksPerSecond + milliseconds * kTicksPerMillisecond) {}

TimeSpan TimeSpan::FromMilliseconds(double v) {
    return TimeSpan(TicksFromDouble(v, kTicksPerMillisecond));
}
TimeSpan TimeSpan::FromSeconds(double v) {
    return TimeSpan(TicksFromDouble(v, kTicksPerSecond));
}
TimeSpan TimeSpan::FromMinutes(double v) {
    return TimeSpan(TicksFromDouble(v, kTicksPerMinute));
}
TimeSpan TimeSpan::FromHours(double v) {
    return TimeSpan(TicksFromDouble(v, kTicksPerHour));
}
TimeSpan TimeSpan::FromDays(double v) {
    return TimeSpan(TicksFromDouble(v, kTicksPerDay));
}

// The part getters cut toward zero, so each part of a negative span is zero or negative: -90
// minutes has Hours -1 and Minutes -30, while TotalMinutes gives -90.
int TimeSpan::Days() const {
    return static_cast<int>(ticks_ / kTicksPerDay);
}
int TimeSpan::Hours() const {
    return static_cast<int>(ticks_ / kTicksPerHour % 24);
}
int TimeSpan::Minutes() const {
    return static_cast<int>(ticks_ / kTicksPerMinute % 60);
}
int TimeSpan::Seconds() const {
    return static_cast<int>(ticks_ / kTicksPerSecond % 60);
}
int TimeSpan::Milliseconds() const {
    return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000);
}

// The Total getters return the whole span in one unit. Beyond 2^53 ticks, about 28 years, a double
// can no longer hold each tick, so use Ticks where exactness matters.
double TimeSpan::TotalMilliseconds() const {
    return static_cast<double>(ticks_) / kTicksPerMillisecond;
}
double TimeSpan::TotalSeconds() const {
    return static_cast<double>(ticks_) / kTicksPerSecond;
}
double TimeSpan::TotalMinutes() const {
    return static_cast<double>(ticks_) / kTicksPerMinute;
}
double TimeSpan::TotalHours() const {
    return static_cast<double>(ticks_) / kTicksPerHour;
}
double TimeSpan::TotalDays() const {
    return static_cast<double>(ticks_) / kTicksPerDay;
}

TimeSpan TimeSpan::Duration() const {
    // The most negative count has no positive twin in 64 bits and negating it would overflow, so
    // it becomes the largest span. Unary minus does the same.
    return TimeSpan(ticks_ == kInt64Min ? kInt64Max : (ticks_ < 0 ? -ticks_ : ticks_));
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    return TimeSpan(SaturatingAdd(ticks_, other.ticks_));
}
TimeSpan TimeSpan::operator-(TimeSpan other) const {
    return *this + (-other);
}
TimeSpan TimeSpan::operator-() const {
    return TimeSpan(ticks_ == kInt64Min ? kInt64Max : -ticks_);
}

// Writes [-][d.]hh:mm:ss[.fffffff], leaving out zero days and a zero fraction: 36 hours gives
// "1.12:00:00" and -90 minutes "-01:30:00".
std::string TimeSpan::ToString() const {
    std::string out;
    if (ticks_ < 0) out += '-';
    // Work on the magnitude as unsigned so the most negative span prints too.
    const std::uint64_t magnitude =
        ticks_ < 0 ? 0 - static_cast<std::uint64_t>(ticks_) : static_cast<std::uint64_t>(ticks_);
    const auto unit = [&](std::int64_t per) { return static_cast<int64_t>(magnitude / per); };
    if (unit(kTicksPerDay) > 0) {
        AppendNumber(out, unit(kTicksPerDay), 1);
        out += '.';
    }
    AppendNumber(out, unit(kTicksPerHour) % 24, 2);
    out += ':';
    AppendNumber(out, unit(kTicksPerMinute) % 60, 2);
    out += ':';
    AppendNumber(out, unit(kTicksPerSecond) % 60, 2);
    if (const auto fraction = static_cast<int64_t>(magnitude % kTicksPerSecond); fraction != 0) {
        out += '.';
        AppendNumber(out, fraction, 7);
    }
    return out;
}

// ---- DateTime ----

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    // Guards ticks that come from outside; MaxTicks itself is allowed. The methods below use the
    // Unchecked form instead, after clamping or when deriving from a value already in range.
    if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("DateTime ticks out of range");
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    // The check has to come before TicksOf, which would roll an impossible day over into the next
    // month.
    if (!ValidDate(year, month, day) || !ValidTime(hour, minute, second, millisecond))
        throw std::out_of_range("DateTime component out of range");
    ticks_ = TicksOf(year, month, day) + hour * kTicksPerHour + minute * kTicksPerMinute +
             second * kTicksPerSecond + millisecond * kTicksPerMillisecond;
}

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns before the table lookup, which a month outside 1 to 12 would overrun.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Year, Month and Day each redo the whole calendar conversion; code that needs several of them
// should call CivilOf once, as ToString does.
int DateTime::Year() const {
    return CivilOf(ticks_).year;
}
int DateTime::Month() const {
    return CivilOf(ticks_).month;
}
int DateTime::Day() const {
    return CivilOf(ticks_).day;
}
int DateTime::Hour() const {
    return static_cast<int>(ticks_ / kTicksPerHour % 24);
}
int DateTime::Minute() const {
    return static_cast<int>(ticks_ / kTicksPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(ticks_ / kTicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000);
}

::engine::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<::engine::DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    const Civil c = CivilOf(ticks_);
    return static_cast<int>((ticks_ - TicksOf(c.year, 1, 1)) / kTicksPerDay) + 1;
}

DateTime DateTime::Date() const {
    return DateTime(Unchecked{}, ticks_ - ticks_ % kTicksPerDay, kind_);
}
TimeSpan DateTime::TimeOfDay() const {
    return TimeSpan(ticks_ % kTicksPerDay);
}
// Changes the label and leaves the reading as it is, unlike ToLocalTime and ToUniversalTime, which
// shift the ticks.
DateTime DateTime::WithKind(DateTimeKind kind) const {
    return DateTime(Unchecked{}, ticks_, kind);
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    // Two limits in a row: the sum first stops at the 64-bit range, then at the calendar. A huge
    // amount lands on the first or last tick and never throws.
    return DateTime(Unchecked{}, ClampToCalendar(SaturatingAdd(ticks_, ticks)), kind_);
}
DateTime DateTime::Add(TimeSpan span) const {
    return AddTicks(span.Ticks());
}
DateTime DateTime::AddMilliseconds(double v) const {
    return AddTicks(TicksFromDouble(v, kTicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double v) const {
    return AddTicks(TicksFromDouble(v, kTicksPerSecond));
}
DateTime DateTime::AddMinutes(double v) const {
    return AddTicks(TicksFromDouble(v, kTicksPerMinute));
}
DateTime DateTime::AddHours(double v) const {
    return AddTicks(TicksFromDouble(v, kTicksPerHour));
}
// A day here is 24 hours on the value's own reading. A local time keeps its clock reading across a
// daylight-saving change, even though the real time elapsed then differs.
DateTime DateTime::AddDays(double v) const {
    return AddTicks(TicksFromDouble(v, kTicksPerDay));
}

DateTime DateTime::AddMonths(int months) const {
    const Civil c = CivilOf(ticks_);
    // Numbers the months in one row, with January of year 1 as 12. For January 2024 plus one, 2024
    // * 12 + 0 + 1 = 24289, which splits back into year 2024 and month 2.
    const int64_t index = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
    // Past either end the result is the first or last tick of the calendar, and the time of day is
    // not kept.
    if (index < 12) return DateTime(Unchecked{}, 0, kind_);
    if (index > 9999LL * 12 + 11) return DateTime(Unchecked{}, MaxTicks, kind_);
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    // Shortens the day to fit the month: 31 January 2024 plus one month is 29 February. Going back
    // a month then gives 29 January, so the steps do not always undo each other.
    const int day = std::min(c.day, DaysInMonth(year, month));
    return DateTime(Unchecked{}, TicksOf(year, month, day) + ticks_ % kTicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
    // 120000 months are 10,000 years, more than the calendar spans, so the clamp changes no result
    // and just keeps the product within an int.
    return AddMonths(
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(years) * 12, -120000, 120000)));
}

DateTime DateTime::ToUniversalTime() const {
    // An Unspecified value is read as local time here, but as UTC in ToLocalTime. Calling either
    // on one shifts it, so set the kind with WithKind when it is known.
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(Unchecked{}, UtcFromLocal(ticks_), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(Unchecked{}, LocalFromUtc(ticks_), DateTimeKind::Local);
}

std::string DateTime::ToString() const {
    return ToString("G");
}

std::string DateTime::ToRoundTripString() const {
    return ToString("o");
}

std::string DateTime::ToString(std::string_view format) const {
    if (format.empty()) format = "G";
    // A single letter is looked up as a standard format first, so "d" is the whole short date and
    // not the day number.
    if (format.size() == 1) {
        if (auto standard = StandardPattern(format[0]); !standard.empty()) format = standard;
    }

    const Civil c = CivilOf(ticks_);
    const int hour = Hour();
    const int64_t fraction = ticks_ % kTicksPerSecond;
    // Worked out on demand, because the conversion asks the C library for the zone and just K and
    // z need it. The reading minus its UTC equivalent is the offset.
    const auto offsetSeconds = [&]() -> int64_t {
        if (kind_ == DateTimeKind::Utc) return 0;
        return (ticks_ - ToUniversalTime().ticks_) / kTicksPerSecond;
    };

    std::string out;
    out.reserve(format.size() + 16);
    for (std::size_t i = 0; i < format.size();) {
        const char ch = format[i];
        if (ch == '\'' || ch == '"') {
            const std::size_t end = format.find(ch, i + 1);
            // A quote that is never closed runs to the end of the format.
            const std::size_t stop = end == std::string_view::npos ? format.size() : end;
            out.append(format.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (ch == '\\') {
            // The character after a backslash is copied as it is; a backslash at the very end
            // writes nothing.
            if (i + 1 < format.size()) out += format[i + 1];
            i += 2;
            continue;
        }
        // The length of a run of one letter selects the form, so the whole run is measured before
        // the switch.
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == ch) ++run;
        const int n = static_cast<int>(run);
        switch (ch) {
            case 'y':
                // One or two letters give the year within its century, so 2005 is "5" or "05";
                // longer runs pad the full year with zeros.
                if (n <= 2)
                    AppendNumber(out, c.year % 100, n);
                else
                    AppendNumber(out, c.year, n);
                break;
            case 'M':
                if (n <= 2)
                    AppendNumber(out, c.month, n);
                else
                    out += n == 3 ? std::string(kMonthNames[c.month - 1], 3)
                                  : kMonthNames[c.month - 1];
                break;
            case 'd':
                if (n <= 2) {
                    AppendNumber(out, c.day, n);
                } else {
                    const char* name = kDayNames[static_cast<int>(DayOfWeek())];
                    out += n == 3 ? std::string(name, 3) : name;
                }
                break;
            case 'H':
                AppendNumber(out, hour, std::min(n, 2));
                break;
            case 'h':
                // On the 12-hour clock both midnight and noon read 12, and 13 reads 1.
                AppendNumber(out, hour % 12 == 0 ? 12 : hour % 12, std::min(n, 2));
                break;
            case 'm':
                AppendNumber(out, Minute(), std::min(n, 2));
                break;
            case 's':
                AppendNumber(out, Second(), std::min(n, 2));
                break;
            case 'f':
            case 'F': {
                const int digits = std::min(n, 7);
                int64_t value = fraction;
                // Drops the digits not asked for, without rounding: 1,234,567 ticks with "fff" is
                // divided four times and gives 123.
                for (int k = digits; k < 7; ++k) value /= 10;
                std::string text;
                AppendNumber(text, value, digits);
                // Capital F also drops trailing zeros: half a second is "500" with "fff" and "5"
                // with "FFF". Zeros in front stay, since they carry the place value.
                if (ch == 'F') {
                    while (!text.empty() && text.back() == '0') text.pop_back();
                    // "ss.FFF" drops the point as well when there is no fraction.
                    if (text.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += text;
                break;
            }
            case 't':
                out += hour < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM");
                break;
            case 'K':
                // Writes the three kinds in the three ways ParseIso tells them apart: Z, an
                // offset, or nothing. This is what lets the "o" format keep the kind.
                if (kind_ == DateTimeKind::Utc)
                    out += 'Z';
                else if (kind_ == DateTimeKind::Local)
                    AppendOffset(out, offsetSeconds(), 3);
                break;
            case 'z':
                AppendOffset(out, offsetSeconds(), std::min(n, 3));
                break;
            default:
                // Separators and letters without a meaning pass through unchanged, the whole run
                // at once.
                out.append(run, ch);
                break;
        }
        i += run;
    }
    return out;
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    text = Trim(text);
    // The order decides nothing for valid text, because one layout needs four digits and a dash
    // where the other needs one or two digits and a slash.
    if (auto iso = ParseIso(text)) return iso;
    return ParseMonthFirst(text);
}

DateTime DateTime::Parse(std::string_view text) {
    if (auto value = TryParse(text)) return *value;
    throw std::invalid_argument("not a date-time: '" + std::string(text) + "'");
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
    // The limits are tested before multiplying, since signed overflow is undefined. AddTicks then
    // pins the saturated count to the calendar's end.
    const int64_t ticks = seconds > kInt64Max / kTicksPerSecond   ? kInt64Max
                          : seconds < kInt64Min / kTicksPerSecond ? kInt64Min
                                                                  : seconds * kTicksPerSecond;
    return UnixEpoch().AddTicks(ticks);
}

DateTime DateTime::FromUnixMilliseconds(int64_t milliseconds) {
    const int64_t ticks = milliseconds > kInt64Max / kTicksPerMillisecond ? kInt64Max
                          : milliseconds < kInt64Min / kTicksPerMillisecond
                              ? kInt64Min
                              : milliseconds * kTicksPerMillisecond;
    return UnixEpoch().AddTicks(ticks);
}

int64_t DateTime::ToUnixSeconds() const {
    // Local and Unspecified values are converted to UTC first. Rounding down makes half a second
    // before 1970 second -1, in line with instants after it.
    return FloorDiv(ToUniversalTime().ticks_ - UnixEpochTicks, kTicksPerSecond);
}

int64_t DateTime::ToUnixMilliseconds() const {
    return FloorDiv(ToUniversalTime().ticks_ - UnixEpochTicks, kTicksPerMillisecond);
}

std::ostream& operator<<(std::ostream& out, const DateTime& value) {
    return out << value.ToRoundTripString();
}

std::ostream& operator<<(std::ostream& out, const TimeSpan& value) {
    return out << value.ToString();
}

namespace {

// A template because json and ordered_json are distinct types that need the same reading.
template <class Json>
void ReadJson(const Json& json, DateTime& value) {
    // Tested first so that a number or null fails with the same exception type as unreadable text,
    // instead of the library's own type error.
    if (!json.is_string()) throw std::invalid_argument("a date-time is stored as text");
    value = DateTime::Parse(json.template get_ref<const std::string&>());
}

}  // namespace

// The JSON library finds these functions by name and parameter types, so their signatures must
// stay. The round-trip text keeps all seven fraction digits and the kind; a local value comes back
// as local time in the reading device's zone.
void to_json(nlohmann::json& json, const DateTime& value) {
    json = value.ToRoundTripString();
}
void from_json(const nlohmann::json& json, DateTime& value) {
    ReadJson(json, value);
}
void to_json(nlohmann::ordered_json& json, const DateTime& value) {
    json = value.ToRoundTripString();
}
void from_json(const nlohmann::ordered_json& json, DateTime& value) {
    ReadJson(json, value);
}

}  // namespace engine
