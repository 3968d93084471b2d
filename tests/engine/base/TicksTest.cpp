/*
 * Pins the date and time arithmetic, which counts in ticks: 10,000 to the millisecond, starting
 * from zero at the first day of year 1. The tests go from calendar fields to ticks and back,
 * between ticks and Unix time, and through spans that are added, compared and printed. Dates
 * outside years 1 to 9999 and overflowing spans must throw rather than wrap. A date also carries a
 * kind, which comparison ignores, so the tests check it separately.
 */
#include "engine/base/Ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace engine;

TEST(TicksTest, UnixEpochConstant) {
    // 719,162 days lie between the first day of year 1 and 1970, each of 864,000,000,000 ticks.
    EXPECT_EQ(kUnixEpochTicks, 621355968000000000);
    EXPECT_EQ(TicksFromDate(1970, 1, 1), kUnixEpochTicks);
    EXPECT_EQ(DateTime::UnixEpoch().Ticks(), kUnixEpochTicks);
    EXPECT_EQ(DateTime::UnixEpoch().Kind(), DateTimeKind::Utc);
}

TEST(TicksTest, CivilDates) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        std::int64_t ticks;
    };
    // The first row is tick zero. The last is one millisecond, or 10,000 ticks, before year 10000
    // would begin.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0},
        {2000, 1, 1, 0, 0, 0, 0, 630822816000000000},
        {2026, 1, 1, 0, 0, 0, 0, kUnixEpochTicks + 1767225600LL * kTicksPerSecond},
        {2024, 2, 29, 12, 34, 56, 789, kUnixEpochTicks + 1709210096789LL * kTicksPerMillisecond},
        {9999, 12, 31, 23, 59, 59, 999, 3155378975999990000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // Each row goes through both the free function and the constructor, which must agree, and
        // the fields are then read back from the ticks.
        EXPECT_EQ(TicksFromDate(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), c.ticks);
        const DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(t.Ticks(), c.ticks);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.Millisecond(), c.ms);
    }
}

TEST(TicksTest, EveryMonthStartAndEndReadsBack) {
    for (int y = 1; y <= 9999; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d : {1, DateTime::DaysInMonth(y, m)}) {
                // The last second of the day is the most likely to slip into the next day, month
                // or year if the split into fields rounds wrongly.
                const DateTime t(y, m, d, 23, 59, 59);
                ASSERT_EQ(t.Year(), y);
                ASSERT_EQ(t.Month(), m);
                ASSERT_EQ(t.Day(), d);
            }
        }
    }
}

TEST(TicksTest, CalendarRules) {
    // Century years are leap years only when divisible by 400, which separates 1900 from 2000.
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_FALSE(DateTime::IsLeapYear(2023));
    EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime(1970, 1, 1).DayOfWeek(), DayOfWeek::Thursday);
    EXPECT_EQ(DateTime(2000, 1, 1).DayOfWeek(), DayOfWeek::Saturday);
    EXPECT_EQ(DateTime(2024, 2, 29).DayOfWeek(), DayOfWeek::Thursday);
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), DayOfWeek::Monday);
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
    // 31 days of January, 28 of February and 1 make 60.
    EXPECT_EQ(DateTime(2023, 3, 1).DayOfYear(), 60);
}

TEST(TicksTest, InvalidDatesThrow) {
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 0, 1), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(10000, 1, 1), std::out_of_range);
    // Hour 24 is refused and does not roll over into the next day.
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 60, 0), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 0, 0, 1000), std::out_of_range);
    EXPECT_THROW(DateTime(-1), std::out_of_range);
    EXPECT_THROW(DateTime(kMaxDateTimeTicks + 1), std::out_of_range);
    // The range is enforced on steps as well as on construction.
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), std::out_of_range);
}

TEST(TicksTest, UnixConversions) {
    EXPECT_EQ(TicksFromUnixSeconds(0), kUnixEpochTicks);
    EXPECT_EQ(TicksFromUnixMilliseconds(1500), kUnixEpochTicks + 15000000);
    // One tick short of two seconds still counts as one second.
    EXPECT_EQ(TicksToUnixSeconds(kUnixEpochTicks + 19999999), 1);
    // Plain integer division would truncate towards zero and give 0 here.
    EXPECT_EQ(TicksToUnixSeconds(kUnixEpochTicks - 1), -1); // rounded down, before 1970 too
    EXPECT_EQ(TicksToUnixMilliseconds(kUnixEpochTicks - 1), -1);
    EXPECT_EQ(TicksToUnixMilliseconds(kUnixEpochTicks + 12345678), 1234);
    const DateTime t = DateTime::FromUnixTimeSeconds(1767225600);
    EXPECT_EQ(t.Year(), 2026);
    EXPECT_EQ(t.Month(), 1);
    EXPECT_EQ(t.Day(), 1);
    EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(t.ToUnixTimeSeconds(), 1767225600);
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(-1).ToUnixTimeMilliseconds(), -1);
    // This is 719,162 days of 86,400 seconds before 1970, the earliest second a date can hold. One
    // second less must throw, as must the first second of year 10000.
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(-62135596800).Ticks(), 0);
    EXPECT_THROW(DateTime::FromUnixTimeSeconds(-62135596801), std::out_of_range);
    EXPECT_THROW(DateTime::FromUnixTimeSeconds(253402300800), std::out_of_range);
}

TEST(TicksTest, TimeSpanFromDoublesRoundsToWholeMilliseconds) {
    // Half away from zero to the millisecond, as .NET Framework / Mono.
    EXPECT_EQ(TimeSpan::FromMilliseconds(1.5).Ticks(), 20000);
    EXPECT_EQ(TimeSpan::FromMilliseconds(2.5).Ticks(), 30000); // not to even
    EXPECT_EQ(TimeSpan::FromMilliseconds(-1.5).Ticks(), -20000);
    EXPECT_EQ(TimeSpan::FromMilliseconds(1.4999).Ticks(), 10000);
    // 0.4 ms disappears and 0.5 ms becomes a whole one, so spans built from fractions of a second
    // lose their finer part. A sixtieth of a second, 16.67 ms, becomes 17 ms or 170,000 ticks.
    EXPECT_EQ(TimeSpan::FromSeconds(0.0004).Ticks(), 0);
    EXPECT_EQ(TimeSpan::FromSeconds(0.0005).Ticks(), 10000);
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15000000);
    EXPECT_EQ(TimeSpan::FromMinutes(1.5).Ticks(), 900000000);
    EXPECT_EQ(TimeSpan::FromHours(0.5).Ticks(), 18000000000);
    EXPECT_EQ(TimeSpan::FromDays(1).Ticks(), kTicksPerDay);
    EXPECT_EQ(TimeSpan::FromSeconds(1.0 / 60.0).Ticks(), 170000);
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), std::invalid_argument);
    EXPECT_THROW(TimeSpan::FromDays(1e300), std::overflow_error);
}

TEST(TicksTest, TimeSpanTotalsAndParts) {
    const TimeSpan t(1, 2, 3, 4, 5);
    // The parts are what remains after the larger units are taken out, whereas the totals below
    // express the whole span in one unit.
    EXPECT_EQ(t.Days(), 1);
    EXPECT_EQ(t.Hours(), 2);
    EXPECT_EQ(t.Minutes(), 3);
    EXPECT_EQ(t.Seconds(), 4);
    EXPECT_EQ(t.Milliseconds(), 5);
    EXPECT_EQ(TimeSpan(1, 2, 3).TotalSeconds(), 3723.0);
    EXPECT_EQ(TimeSpan::FromTicks(15000000).TotalSeconds(), 1.5);
    EXPECT_EQ(TimeSpan::FromTicks(15000).TotalMilliseconds(), 1.5);
    EXPECT_EQ(TimeSpan(2, 30, 0).TotalHours(), 2.5);
    // Fields may exceed their usual range: 90 minutes is accepted and carried into hours.
    EXPECT_EQ(TimeSpan(0, 90, 0).TotalMinutes(), 90.0);
    EXPECT_EQ(TimeSpan(36, 0, 0).TotalDays(), 1.5);
    const TimeSpan negative = -TimeSpan(1, 30, 0);
    // The sign goes to every non-zero part, so minus an hour and a half reads as -1 and -30, not
    // as -2 and 30.
    EXPECT_EQ(negative.Hours(), -1);
    EXPECT_EQ(negative.Minutes(), -30);
    EXPECT_EQ(negative.Duration(), TimeSpan(1, 30, 0));
}

TEST(TicksTest, TimeSpanArithmeticAndComparison) {
    const TimeSpan a = TimeSpan::FromSeconds(90);
    const TimeSpan b = TimeSpan::FromMinutes(1);
    EXPECT_EQ(a - b, TimeSpan::FromSeconds(30));
    EXPECT_EQ(a + b, TimeSpan(0, 2, 30));
    EXPECT_LT(b, a);
    EXPECT_GT(a, TimeSpan::Zero());
    TimeSpan c = a;
    // 90 + 60 - 150 seconds comes back to exactly zero.
    c += b;
    c -= TimeSpan::FromSeconds(150);
    EXPECT_EQ(c, TimeSpan::Zero());
    EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan::FromTicks(1), std::overflow_error);
    EXPECT_THROW(TimeSpan::MinValue() - TimeSpan::FromTicks(1), std::overflow_error);
    // The minimum is -2^63 ticks, and its positive counterpart does not fit in 64 bits, so both
    // negation and Duration must throw.
    EXPECT_THROW(-TimeSpan::MinValue(), std::overflow_error);
    EXPECT_THROW(TimeSpan::MinValue().Duration(), std::overflow_error);
}

TEST(TicksTest, TimeSpanText) {
    // Days and the seven-digit fraction appear only when they are non-zero; 5 ms is 50,000 ticks,
    // hence ".0050000".
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).ToString(), "1.02:03:04.0050000");
    EXPECT_EQ((-TimeSpan(0, 0, 30)).ToString(), "-00:00:30");
    EXPECT_EQ(TimeSpan::Zero().ToString(), "00:00:00");
    EXPECT_EQ(TimeSpan::FromTicks(1).ToString(), "00:00:00.0000001");
    // The formatter cannot simply negate the span first, because this magnitude has no positive
    // 64-bit form.
    EXPECT_EQ(TimeSpan::MinValue().ToString(), "-10675199.02:48:05.4775808");
}

TEST(TicksTest, DateTimeSteps) {
    const DateTime t(2024, 1, 31, 10, 0, 0);
    EXPECT_EQ(t.AddMonths(1), DateTime(2024, 2, 29, 10, 0, 0)); // clipped to the month
    // Going back across the year end clips as well: November has 30 days, so the 31st becomes the
    // 30th.
    EXPECT_EQ(t.AddMonths(-2), DateTime(2023, 11, 30, 10, 0, 0));
    EXPECT_EQ(t.AddMonths(13), DateTime(2025, 2, 28, 10, 0, 0));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(t.AddDays(1.5), DateTime(2024, 2, 1, 22, 0, 0));
    EXPECT_EQ(t.AddHours(-10), DateTime(2024, 1, 31));
    EXPECT_EQ(t.AddSeconds(0.0005).Ticks() - t.Ticks(), kTicksPerMillisecond); // rounded to the ms
    EXPECT_EQ(t.AddSeconds(0.0004), t);
    EXPECT_EQ(t.AddMilliseconds(-1.5).Ticks() - t.Ticks(), -2 * kTicksPerMillisecond);
    // Whole ticks are added exactly, without the millisecond rounding of the steps above.
    EXPECT_EQ(t.AddTicks(7).Ticks() - t.Ticks(), 7);
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 1), TimeSpan(29, 0, 0, 0));
    EXPECT_EQ(DateTime(2024, 3, 1) + TimeSpan(1, 0, 0), DateTime(2024, 3, 1, 1, 0, 0));
    EXPECT_EQ(DateTime(2024, 3, 1) - TimeSpan(0, 0, 1), DateTime(2024, 2, 29, 23, 59, 59));
    EXPECT_LT(DateTime(2024, 3, 1), DateTime(2024, 3, 2));
    EXPECT_EQ(t.Date(), DateTime(2024, 1, 31));
    EXPECT_EQ(t.TimeOfDay(), TimeSpan(10, 0, 0));
    // Kind keeps through steps; comparison ignores it, as in .NET.
    const DateTime utc(2024, 1, 1, DateTimeKind::Utc);
    EXPECT_EQ(utc.AddDays(1).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc, DateTime(2024, 1, 1, DateTimeKind::Local));
}

TEST(TicksTest, ZoneOffsets) {
    const DateTime utc(2024, 6, 1, 22, 30, 0, DateTimeKind::Utc);
    // The offset comes from the caller, so the result does not depend on the machine's time zone.
    // 22:30 plus two hours crosses midnight into June 2.
    const DateTime local = utc.ToLocalTime(TimeSpan(2, 0, 0));
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local, DateTime(2024, 6, 2, 0, 30, 0));
    // A value whose kind is already local comes back unchanged, so a second conversion cannot add
    // an offset twice.
    EXPECT_EQ(local.ToLocalTime(TimeSpan(5, 0, 0)), local); // already local
    const DateTime back = local.ToUniversalTime(TimeSpan(2, 0, 0));
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(back, utc);
    // Subtracting three hours would fall below tick zero; the conversion stops there, whereas
    // AddSeconds throws in that case.
    EXPECT_EQ(DateTime::MinValue().ToUniversalTime(TimeSpan(3, 0, 0)).Ticks(), 0); // clamped
    EXPECT_EQ(DateTime::SpecifyKind(utc, DateTimeKind::Local).Kind(), DateTimeKind::Local);
}

TEST(TicksTest, DateTimeText) {
    EXPECT_EQ(DateTime(2024, 1, 2, 3, 4, 5).ToString(), "01/02/2024 03:04:05");
    // The ISO form prints all seven fraction digits even when they are zero. The UTC value ends in
    // "Z", and the one built without a kind has no suffix.
    EXPECT_EQ(DateTime(2024, 1, 2, 3, 4, 5, 6, DateTimeKind::Utc).ToIsoString(), "2024-01-02T03:04:05.0060000Z");
    EXPECT_EQ(DateTime(1, 1, 1).ToIsoString(), "0001-01-01T00:00:00.0000000");
}
