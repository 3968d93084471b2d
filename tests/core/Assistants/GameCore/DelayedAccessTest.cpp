/*
 * Checks a time gate by moving the fixture's fixedClock by hand and asking GetAccess, so results
 * depend on exact elapsed time instead of sleeping. A granted ask restarts the timer, which makes
 * the order of asks and clock advances part of each expectation.
 */
#include "core/Assistants/GameCore/DelayedAccess.h"

#include "engine/EngineFixture.h"
#include "engine/base/Ticks.h"

#include <gtest/gtest.h>

namespace {

using DelayedAccessTest = EngineTest;

TEST_F(DelayedAccessTest, KeepsTheDelayInWholeMillisecondsHalvesToEven) {
    struct Case {
        double seconds;
        long long milliseconds;
    };
    // 0.0015 s is 1.5 ms and goes up to 2; 0.0025 s is 2.5 ms and goes down to 2.
    const Case cases[] = {{0.0015, 2}, {0.0025, 2}, {0.0005, 0}, {0.0004, 0}, {0.0006, 1}, {0.05, 50}, {2.0, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DelayedAccess(c.seconds, true).timeSpan, c.milliseconds);
    }
}

TEST_F(DelayedAccessTest, OpensOncePerDelay) {
    DelayedAccess started(0.25, true);
    DelayedAccess waiting(0.25, false);
    EXPECT_FALSE(started.GetAccess());
    EXPECT_TRUE(waiting.GetAccess()) << "not started: the first ask is granted";
    EXPECT_FALSE(waiting.GetAccess()) << "and restarts the timer";

    fixedClock->Advance(0.125);
    EXPECT_FALSE(started.GetAccess());
    // The two steps add up to exactly 0.25 s, and reaching the delay is enough.
    fixedClock->Advance(0.125);
    EXPECT_TRUE(started.GetAccess());
    EXPECT_FALSE(started.GetAccess());

    started.Break();
    EXPECT_TRUE(started.GetAccess());
    fixedClock->Advance(0.125);
    // Without this reset the two 0.125 s steps since the last grant would open the gate.
    started.ResetTimer();
    fixedClock->Advance(0.125);
    EXPECT_FALSE(started.GetAccess()) << "reset pushes the opening to a full delay from now";
}

TEST_F(DelayedAccessTest, IgnoresWallClockJumps) {
    DelayedAccess access(1.0, true);
    fixedClock->SetWallStart(engine::kUnixEpochTicks + 86400LL * engine::kTicksPerSecond * 400);
    fixedClock->SetUtcOffset(-12LL * 3600 * engine::kTicksPerSecond);
    EXPECT_FALSE(access.GetAccess()) << "a wall clock set forward opens nothing";
    fixedClock->Advance(1.0);
    fixedClock->SetWallStart(engine::kUnixEpochTicks);
    EXPECT_TRUE(access.GetAccess()) << "nor does one set back hold it shut";
}

} // namespace
