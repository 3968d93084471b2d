/*
 * Does date and duration arithmetic on 64-bit tick counts, with DateTime counting from 0001-01-01
 * and TimeSpan holding a signed length. Calendar fields are turned into ticks by DateTicks and
 * TimeTicks and recovered by DateParts; no fields are stored. Fractional amounts are first rounded
 * to whole milliseconds. Results outside the range throw, except in the conversions between local
 * and universal time, which clamp. The DateTime methods rely on ticks staying between 0 and
 * kMaxDateTimeTicks, which the constructors check.
 */
#include "engine/base/Ticks.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

constexpr int kDaysPerYear = 365;
constexpr int kDaysPer4Years = kDaysPerYear * 4 + 1;       // 1461
// A century has one leap day fewer than 25 four-year cycles, and the 400-year cycle gets one back.
constexpr int kDaysPer100Years = kDaysPer4Years * 25 - 1;  // 36524
constexpr int kDaysPer400Years = kDaysPer100Years * 4 + 1; // 146097

// Entry m - 1 is the number of days before month m, so month m has days[m] - days[m - 1] days; the
// 13th entry closes December.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// Up to this bound, multiplying milliseconds back into ticks cannot overflow.
constexpr std::int64_t kMaxMillis = INT64_MAX / kTicksPerMillisecond;
/// Milliseconds from 0001-01-01 to 10000-01-01: .NET's bound for DateTime's double steps.
constexpr std::int64_t kMaxDateMillis = 3652059LL * 86400000LL;

std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    return r;
}

// C++ division drops the fraction toward zero; this rounds down, so -1 divided by 1000 gives -1
// instead of 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

/// .NET Framework's TimeSpan.Interval: rounds to a whole millisecond, half away from zero.
TimeSpan Interval(double value, double millisPerUnit) {
    // NaN fails every comparison, so it would slip through the range check below and reach an
    // undefined cast.
    if (std::isnan(value))
        throw std::invalid_argument("TimeSpan does not accept floating point Not-a-Number values.");
    // The cast below cuts toward zero, so adding a half first does the rounding: 2.4 becomes 2.9
    // and then 2, -1.5 becomes -2.
    const double millis = value * millisPerUnit + (value >= 0 ? 0.5 : -0.5);
    if (millis > static_cast<double>(kMaxMillis) || millis < static_cast<double>(-kMaxMillis))
        throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    return TimeSpan(static_cast<std::int64_t>(millis) * kTicksPerMillisecond);
}

std::int64_t DateTicks(int year, int month, int day) {
    // The month must be checked before it indexes the tables.
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        throw std::out_of_range(fmt::format("Year, Month, and Day parameters describe an un-representable DateTime "
                                            "({}-{}-{}).",
                                            year, month, day));
    const int* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    if (day < 1 || day > days[month] - days[month - 1])
        throw std::out_of_range(fmt::format("Year, Month, and Day parameters describe an un-representable DateTime "
                                            "({}-{}-{}).",
                                            year, month, day));
    const std::int64_t y = year - 1;
    // Counts whole days before the date, with one leap day per four years, less centuries, plus
    // every 400 years. For 2000-03-01, y is 1999: 729635 + 499 - 19 + 4 + 60 + 0 = 730179.
    const std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * kTicksPerDay;
}

std::int64_t TimeTicks(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw std::out_of_range(fmt::format("Hour, Minute, Second and Millisecond parameters describe an "
                                            "un-representable DateTime ({}:{}:{}.{}).",
                                            hour, minute, second, millisecond));
    return hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond +
           millisecond * kTicksPerMillisecond;
}

// Hands the ticks back so that a constructor can check them in its initializer list.
std::int64_t CheckDateTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > kMaxDateTimeTicks)
        throw std::out_of_range(
            fmt::format("Ticks {} lie outside the range of DateTime (0 to {}).", ticks, kMaxDateTimeTicks));
    return ticks;
}

} // namespace

std::int64_t TicksFromDate(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return DateTicks(year, month, day) + TimeTicks(hour, minute, second, millisecond);
}

std::int64_t TicksToUnixSeconds(std::int64_t ticks) {
    // Dividing before the epoch is taken off, and rounding down, puts the tick just before the
    // epoch in second -1 rather than 0.
    return FloorDiv(ticks, kTicksPerSecond) - kUnixEpochTicks / kTicksPerSecond;
}

std::int64_t TicksToUnixMilliseconds(std::int64_t ticks) {
    return FloorDiv(ticks, kTicksPerMillisecond) - kUnixEpochTicks / kTicksPerMillisecond;
}

// ---- TimeSpan ----

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

// The parts need not lie in their usual ranges and may differ in sign: 90 minutes is an hour and a
// half, and 1 hour with -1 minute is 59 minutes.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
    // In milliseconds, as .NET: every int combination fits in 64 bits before the range check.
    const std::int64_t totalMs =
        ((static_cast<std::int64_t>(days) * 3600 * 24 + static_cast<std::int64_t>(hours) * 3600 +
          static_cast<std::int64_t>(minutes) * 60 + seconds) *
         1000) +
        milliseconds;
    if (totalMs > kMaxMillis || totalMs < -kMaxMillis)
        throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    value = totalMs * kTicksPerMillisecond;
}

// These factories keep no more than whole milliseconds: FromSeconds(0.0004) gives zero and
// FromSeconds(0.0016) gives 2 ms.
TimeSpan TimeSpan::FromMilliseconds(double v) { return Interval(v, 1.0); }
TimeSpan TimeSpan::FromSeconds(double v) { return Interval(v, 1000.0); }
TimeSpan TimeSpan::FromMinutes(double v) { return Interval(v, 60000.0); }
TimeSpan TimeSpan::FromHours(double v) { return Interval(v, 3600000.0); }
TimeSpan TimeSpan::FromDays(double v) { return Interval(v, 86400000.0); }

// Multiplying by the reciprocal can differ from a division in the last bit, so exchanging one for
// the other may change results.
double TimeSpan::TotalDays() const { return static_cast<double>(value) * (1.0 / static_cast<double>(kTicksPerDay)); }
double TimeSpan::TotalHours() const { return static_cast<double>(value) * (1.0 / static_cast<double>(kTicksPerHour)); }
double TimeSpan::TotalMinutes() const {
    return static_cast<double>(value) * (1.0 / static_cast<double>(kTicksPerMinute));
}
double TimeSpan::TotalSeconds() const {
    return static_cast<double>(value) * (1.0 / static_cast<double>(kTicksPerSecond));
}
double TimeSpan::TotalMilliseconds() const {
    const double ms = static_cast<double>(value) * (1.0 / static_cast<double>(kTicksPerMillisecond));
    // The most extreme tick counts reach a fraction of a millisecond past kMaxMillis, so both ends
    // are held to that bound.
    if (ms > static_cast<double>(kMaxMillis))
        return static_cast<double>(kMaxMillis);
    if (ms < static_cast<double>(-kMaxMillis))
        return static_cast<double>(-kMaxMillis);
    return ms;
}

TimeSpan TimeSpan::Duration() const {
    // INT64_MIN has no positive counterpart, and negating it would be undefined.
    if (value == INT64_MIN)
        throw std::overflow_error("The duration cannot be returned for TimeSpan.MinValue because the absolute value "
                                  "of TimeSpan.MinValue exceeds the value of TimeSpan.MaxValue.");
    return TimeSpan(value < 0 ? -value : value);
}

TimeSpan TimeSpan::operator-() const {
    if (value == INT64_MIN)
        throw std::overflow_error("Negating the minimum value of a twos complement number is invalid.");
    return TimeSpan(-value);
}

TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(CheckedAdd(a.value, b.value)); }

TimeSpan operator-(TimeSpan a, TimeSpan b) {
    std::int64_t r;
    // Checked as a subtraction, not as adding -b: -1 minus the minimum value fits, although the
    // minimum itself cannot be negated.
    if (__builtin_sub_overflow(a.value, b.value, &r))
        throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    return TimeSpan(r);
}

std::string TimeSpan::ToString() const {
    // Magnitude in unsigned arithmetic: MinValue has no positive counterpart.
    const bool negative = value < 0;
    const std::uint64_t t = negative ? ~static_cast<std::uint64_t>(value) + 1u : static_cast<std::uint64_t>(value);
    const std::uint64_t days = t / kTicksPerDay;
    const std::uint64_t rest = t % kTicksPerDay;
    std::string out = negative ? "-" : "";
    // Days and the fraction appear only when they are not zero; hours, minutes and seconds are
    // always written. Minus 90061 seconds gives "-1.01:01:01".
    if (days != 0)
        out += fmt::format("{}.", days);
    out += fmt::format("{:02}:{:02}:{:02}", rest / kTicksPerHour, rest / kTicksPerMinute % 60,
                       rest / kTicksPerSecond % 60);
    if (const std::uint64_t fraction = rest % kTicksPerSecond; fraction != 0)
        out += fmt::format(".{:07}", fraction);
    return out;
}

// ---- DateTime ----

DateTime::DateTime(std::int64_t t, DateTimeKind k) : ticks(CheckDateTicks(t)), kind(k) {}

DateTime::DateTime(int year, int month, int day, DateTimeKind k) : ticks(DateTicks(year, month, day)), kind(k) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind k)
    : ticks(TicksFromDate(year, month, day, hour, minute, second, 0)), kind(k) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind k)
    : ticks(TicksFromDate(year, month, day, hour, minute, second, millisecond)), kind(k) {}

DateTime DateTime::FromUnixTimeSeconds(std::int64_t seconds) {
    constexpr std::int64_t lo = -kUnixEpochTicks / kTicksPerSecond;
    constexpr std::int64_t hi = kMaxDateTimeTicks / kTicksPerSecond - kUnixEpochTicks / kTicksPerSecond;
    // The bounds are tested before the conversion to ticks, so a huge input throws instead of
    // overflowing there.
    if (seconds < lo || seconds > hi)
        throw std::out_of_range(fmt::format("Unix time {} s lies outside {} to {}.", seconds, lo, hi));
    return DateTime(TicksFromUnixSeconds(seconds), DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeMilliseconds(std::int64_t milliseconds) {
    constexpr std::int64_t lo = -kUnixEpochTicks / kTicksPerMillisecond;
    constexpr std::int64_t hi = kMaxDateTimeTicks / kTicksPerMillisecond - kUnixEpochTicks / kTicksPerMillisecond;
    if (milliseconds < lo || milliseconds > hi)
        throw std::out_of_range(fmt::format("Unix time {} ms lies outside {} to {}.", milliseconds, lo, hi));
    return DateTime(TicksFromUnixMilliseconds(milliseconds), DateTimeKind::Utc);
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        throw std::out_of_range(fmt::format("Month {} of year {} is out of range.", month, year));
    const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

void DateTime::DateParts(int& year, int& month, int& day) const {
    // .NET's GetDatePart: 400-, 100-, 4- and 1-year cycles from 0001-01-01.
    int n = static_cast<int>(ticks / kTicksPerDay);
    const int y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    int y100 = n / kDaysPer100Years;
    // The last day of a 400-year cycle has n = 146096, which divides by 36524 to 4; it still
    // belongs to the fourth century, index 3.
    if (y100 == 4)
        y100 = 3;
    n -= y100 * kDaysPer100Years;
    const int y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int y1 = n / kDaysPerYear;
    // The same happens on the last day of a leap year at the end of a four-year cycle: 1460 / 365
    // is 4.
    if (y1 == 4)
        y1 = 3;
    year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    n -= y1 * kDaysPerYear;
    // The fourth year of a cycle is leap unless it ends a century, and then only when that is the
    // fourth century. For 2000 the parts are y400 = 4, y100 = 3, y4 = 24 and y1 = 3, so it is
    // leap.
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    // No month is longer than 31 days, so dividing by 32 gives a first guess that is never too
    // late, and the loop only moves forward. For n = 334 in a common year the guess is 11 and one
    // step gives December.
    int m = (n >> 5) + 1;
    while (n >= days[m])
        ++m;
    month = m;
    day = n - days[m - 1] + 1;
}

// Year, Month and Day each redo the full split; code needing several parts does better to call
// DateParts once.
int DateTime::Year() const {
    int y, m, d;
    DateParts(y, m, d);
    return y;
}

int DateTime::Month() const {
    int y, m, d;
    DateParts(y, m, d);
    return m;
}

int DateTime::Day() const {
    int y, m, d;
    DateParts(y, m, d);
    return d;
}

int DateTime::DayOfYear() const {
    int y, m, d;
    DateParts(y, m, d);
    // Both terms make this count from 1, so January 1 is day 1.
    return (IsLeapYear(y) ? kDaysToMonth366 : kDaysToMonth365)[m - 1] + d;
}

DateTime DateTime::ToLocalTime(TimeSpan utcOffset) const {
    if (kind == DateTimeKind::Local)
        return *this;
    // A kind other than Local is taken as universal time. The caller supplies the offset; no time
    // zone is looked up here.
    std::int64_t t = ticks + utcOffset.Ticks();
    t = t < 0 ? 0 : (t > kMaxDateTimeTicks ? kMaxDateTimeTicks : t);
    return DateTime(t, DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime(TimeSpan utcOffset) const {
    if (kind == DateTimeKind::Utc)
        return *this;
    std::int64_t t = ticks - utcOffset.Ticks();
    t = t < 0 ? 0 : (t > kMaxDateTimeTicks ? kMaxDateTimeTicks : t);
    return DateTime(t, DateTimeKind::Utc);
}

DateTime DateTime::AddTicks(std::int64_t value) const {
    // Compares against the room left on each side, so the sum itself is formed only when it fits.
    if (value > kMaxDateTimeTicks - ticks || value < -ticks)
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    return DateTime(ticks + value, kind);
}

DateTime DateTime::AddRounded(double value, int scale) const {
    const double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
    // This wide bound keeps the cast and the multiplication in range; AddTicks then makes the
    // exact check against this date.
    if (std::isnan(value) || millis <= static_cast<double>(-kMaxDateMillis) ||
        millis >= static_cast<double>(kMaxDateMillis))
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    return AddTicks(static_cast<std::int64_t>(millis) * kTicksPerMillisecond);
}

DateTime DateTime::AddMilliseconds(double value) const { return AddRounded(value, 1); }
DateTime DateTime::AddSeconds(double value) const { return AddRounded(value, 1000); }
DateTime DateTime::AddMinutes(double value) const { return AddRounded(value, 60000); }
DateTime DateTime::AddHours(double value) const { return AddRounded(value, 3600000); }
DateTime DateTime::AddDays(double value) const { return AddRounded(value, 86400000); }

DateTime DateTime::AddMonths(int months) const {
    // Also keeps the month sum below far from int overflow.
    if (months < -120000 || months > 120000)
        throw std::out_of_range("Months must be between -120000 and 120000.");
    int y, m, d;
    DateParts(y, m, d);
    int i = m - 1 + months;
    if (i >= 0) {
        m = i % 12 + 1;
        y += i / 12;
    } else {
        // Remainders of negative numbers are negative or zero in C++, so they count back from
        // December. One month before January gives i = -1, month 12 and a year change of -12 / 12
        // = -1; i = -12 gives month 1 and also -1.
        m = 12 + (i + 1) % 12;
        y += (i - 11) / 12;
    }
    if (y < 1 || y > 9999)
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    const int dim = DaysInMonth(y, m);
    // A day the target month lacks becomes its last day, so January 31 plus one month is February
    // 28 or 29.
    if (d > dim)
        d = dim;
    return DateTime(DateTicks(y, m, d) + ticks % kTicksPerDay, kind);
}

DateTime DateTime::AddYears(int years) const {
    if (years < -10000 || years > 10000)
        throw std::out_of_range("Years must be between -10000 and 10000.");
    // 10000 years is exactly the 120000 months AddMonths allows. February 29 moves to February 28
    // when the target year is not leap.
    return AddMonths(years * 12);
}

std::string DateTime::ToString() const {
    int y, m, d;
    DateParts(y, m, d);
    // Month comes first and the hour has no AM or PM mark; the fraction of a second and the kind
    // are left out.
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", m, d, y, Hour(), Minute(), Second());
}

std::string DateTime::ToIsoString() const {
    int y, m, d;
    DateParts(y, m, d);
    // The seven-digit fraction is written even when zero, and only universal time gets a suffix,
    // so other kinds show no offset.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}", y, m, d, Hour(), Minute(), Second(),
                       ticks % kTicksPerSecond, kind == DateTimeKind::Utc ? "Z" : "");
}

} // namespace engine
