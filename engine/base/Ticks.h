#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace engine {

// .NET ticks: 100 ns since 0001-01-01 00:00:00 (proleptic Gregorian calendar).
inline constexpr std::int64_t kTicksPerMillisecond = 10000;
inline constexpr std::int64_t kTicksPerSecond = 10000000;
inline constexpr std::int64_t kTicksPerMinute = 600000000;
inline constexpr std::int64_t kTicksPerHour = 36000000000;
inline constexpr std::int64_t kTicksPerDay = 864000000000;
/// 1970-01-01 00:00:00.
inline constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
/// 9999-12-31 23:59:59.9999999, the last valid `DateTime`.
inline constexpr std::int64_t kMaxDateTimeTicks = 3155378975999999999;

/// Ticks of a civil date and time (UTC or local alike; no zone is applied).
/// Throws std::out_of_range on a field outside its range (year 1..9999, day within the month).
std::int64_t TicksFromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                           int millisecond = 0);
/// Unix time to ticks; no range check (the result may lie outside `DateTime`'s range).
constexpr std::int64_t TicksFromUnixSeconds(std::int64_t seconds) {
    return kUnixEpochTicks + seconds * kTicksPerSecond;
}
constexpr std::int64_t TicksFromUnixMilliseconds(std::int64_t ms) {
    return kUnixEpochTicks + ms * kTicksPerMillisecond;
}
/// Ticks to Unix time, rounded down (toward the past, also before 1970).
std::int64_t TicksToUnixSeconds(std::int64_t ticks);
std::int64_t TicksToUnixMilliseconds(std::int64_t ticks);

/// A signed duration in ticks (.NET `TimeSpan`). Arithmetic that leaves the 64-bit range
/// throws std::overflow_error, as .NET throws OverflowException.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : value(ticks) {}
    /// Throws std::overflow_error past the range.
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    /// The double conversions round to a whole millisecond, half away from zero
    /// (`value * unit + (value >= 0 ? 0.5 : -0.5)`, truncated), as .NET Framework and Mono
    /// (the original game's runtime) do; .NET Core 3.0+ keeps whole ticks instead.
    /// NaN throws std::invalid_argument; a result past the range throws std::overflow_error.
    static TimeSpan FromMilliseconds(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromDays(double value);

    static constexpr TimeSpan Zero() { return TimeSpan(); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

    constexpr std::int64_t Ticks() const { return value; }

    /// Components, truncated toward zero and carrying the sign (-1.5 h: Hours -1, Minutes -30).
    constexpr int Days() const { return static_cast<int>(value / kTicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(value / kTicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(value / kTicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(value / kTicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(value / kTicksPerMillisecond % 1000); }

    /// Ticks times the unit per tick (a multiplication, as .NET computes it).
    double TotalDays() const;
    double TotalHours() const;
    double TotalMinutes() const;
    double TotalSeconds() const;
    double TotalMilliseconds() const;

    /// The absolute value; `MinValue` throws std::overflow_error.
    TimeSpan Duration() const;
    TimeSpan operator-() const;
    friend TimeSpan operator+(TimeSpan a, TimeSpan b);
    friend TimeSpan operator-(TimeSpan a, TimeSpan b);
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

    /// .NET's constant format "c": [-][d.]hh:mm:ss[.fffffff].
    std::string ToString() const;

private:
    std::int64_t value = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A point in civil time (.NET `DateTime`): ticks in [0, kMaxDateTimeTicks] and a kind.
/// Comparison and subtraction look at the ticks only, as in .NET. Results outside the range
/// throw std::out_of_range. Zone conversions take the offset as an argument: the clocks
/// (`engine::Time`) know the zone.
class DateTime {
public:
    /// 0001-01-01 00:00:00, unspecified.
    constexpr DateTime() = default;
    /// Throws std::out_of_range outside [0, kMaxDateTimeTicks].
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(kMaxDateTimeTicks); }
    /// 1970-01-01 00:00:00 UTC.
    static DateTime UnixEpoch() { return DateTime(kUnixEpochTicks, DateTimeKind::Utc); }
    /// UTC from Unix time; throws std::out_of_range outside years 1..9999.
    static DateTime FromUnixTimeSeconds(std::int64_t seconds);
    static DateTime FromUnixTimeMilliseconds(std::int64_t milliseconds);
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks, kind); }

    static bool IsLeapYear(int year);
    /// Throws std::out_of_range for a month outside 1..12 or a year outside 1..9999.
    static int DaysInMonth(int year, int month);

    std::int64_t Ticks() const { return ticks; }
    DateTimeKind Kind() const { return kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks / kTicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks / kTicksPerMillisecond % 1000); }
    engine::DayOfWeek DayOfWeek() const { return static_cast<engine::DayOfWeek>((ticks / kTicksPerDay + 1) % 7); }
    /// 1..366.
    int DayOfYear() const;
    /// Midnight of the same day, same kind.
    DateTime Date() const { return DateTime(ticks - ticks % kTicksPerDay, kind); }
    TimeSpan TimeOfDay() const { return TimeSpan(ticks % kTicksPerDay); }

    /// Unix time of the ticks as they are (no zone applied), rounded down.
    std::int64_t ToUnixTimeSeconds() const { return TicksToUnixSeconds(ticks); }
    std::int64_t ToUnixTimeMilliseconds() const { return TicksToUnixMilliseconds(ticks); }

    /// Local from UTC with the zone's offset (a Local value is returned as it is; an
    /// Unspecified one is taken as UTC). Clamped to the valid range, as .NET does.
    DateTime ToLocalTime(TimeSpan utcOffset) const;
    /// UTC from local (a Utc value is returned as it is; an Unspecified one is taken as local).
    DateTime ToUniversalTime(TimeSpan utcOffset) const;

    DateTime Add(TimeSpan value) const { return AddTicks(value.Ticks()); }
    DateTime AddTicks(std::int64_t value) const;
    /// The double steps round to a whole millisecond, half away from zero, as .NET Framework
    /// and Mono do.
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    /// Same day of the month, clipped to the new month's length (Jan 31 + 1 month = Feb 28/29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks - b.ticks); }
    friend DateTime operator+(DateTime a, TimeSpan b) { return a.Add(b); }
    friend DateTime operator-(DateTime a, TimeSpan b) { return a.Add(-b); }
    friend bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }
    friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.ticks <=> b.ticks; }

    /// Invariant culture's default: "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    /// Round-trip "o" form: "yyyy-MM-ddTHH:mm:ss.fffffff", with "Z" for Utc.
    std::string ToIsoString() const;

private:
    void DateParts(int& year, int& month, int& day) const;
    DateTime AddRounded(double value, int scale) const;

    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
};

} // namespace engine
