/*
 * Feeds FramePacer made-up clock times and checks how long it asks the caller to wait before the
 * next frame.
 */
#include "engine/render/FramePacer.h"

#include <gtest/gtest.h>

using engine::FramePacer;
using namespace std::chrono_literals;

TEST(FramePacerTest, HoldsFramesToTheRefreshPeriodWithoutCatchingUp) {
    FramePacer pacer;
    pacer.SetRefreshRate(50); // 20 ms
    const FramePacer::Clock::time_point t0{};
    EXPECT_EQ(pacer.Delay(t0), 0ms) << "the first frame starts the schedule";
    EXPECT_EQ(pacer.Delay(t0 + 5ms), 15ms);
    EXPECT_EQ(pacer.Delay(t0 + 40ms), 0ms) << "due at 40 ms";
    EXPECT_EQ(pacer.Delay(t0 + 200ms), 0ms) << "a stall";
    // The stall restarted the schedule at 200 ms, so the next frame is due at 220 ms and 19 ms
    // remain.
    EXPECT_EQ(pacer.Delay(t0 + 201ms), 19ms) << "no burst after a stall";

    pacer.SetRefreshRate(0);
    EXPECT_EQ(pacer.Period(), std::chrono::nanoseconds(16'666'666)) << "unknown rate: 60 Hz";
    pacer.SetVSync(true);
    // Nine tenths of 16,666,666 ns, rounded down.
    EXPECT_EQ(pacer.Period(), std::chrono::nanoseconds(14'999'999)) << "vsync paces; a tenth to spare";
    pacer.SetEnabled(false);
    EXPECT_EQ(pacer.Delay(t0 + 202ms), 0ms);
}
