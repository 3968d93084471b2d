/*
 * Checks scaled, unscaled and wall-clock time against a test clock that moves 1/60 s per frame.
 */
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {
class TimeTest : public EngineTest {};
} // namespace

TEST_F(TimeTest, DeltaIsScaledAndCappedWhileRealTimeGoesOn) {
    RunFrames(1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
    Time::SetTimeScale(0.0f);
    RunFrames(60);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    // Only the first of the 61 frames ran at scale 1, so game time stays at 1/60 s.
    EXPECT_NEAR(Time::time(), 1.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 61.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(Time::unscaledTime(), 61.0f / 60.0f, 1e-4f);

    Time::SetTimeScale(10.0f);
    Time::SetMaximumDeltaTime(0.1f);
    fixedClock->Advance(2.0); // a long stall: one step of at most maximumDeltaTime
    RunFrames(1);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 2.0f + 1.0f / 60.0f, 1e-4f);
    // The cap comes before the scale: 2.017 s is cut to 0.1 s, then multiplied by 10.
    EXPECT_NEAR(Time::deltaTime(), 1.0f, 1e-5f);
    EXPECT_EQ(Time::frameCount(), 62);
}

TEST_F(TimeTest, WallClockAdvancesWithTheFixedStep) {
    const auto before = Time::UtcNowTicks();
    RunFrames(60);
    // Sixty frames make one second, or 1e7 ticks of 100 ns; the tolerance absorbs rounding.
    EXPECT_NEAR(static_cast<double>(Time::UtcNowTicks() - before), 1e7, 10.0);
    fixedClock->SetUtcOffset(36000000000LL);
    EXPECT_EQ(Time::LocalNowTicks() - Time::UtcNowTicks(), 36000000000LL);
    EXPECT_NEAR(Time::MonotonicSeconds(), 1.0, 1e-9);
}
