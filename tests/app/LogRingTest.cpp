/*
 * Logs four lines into a ring of three and checks that the oldest is dropped and counted.
 */
#include "app/LogRing.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

using engine::Log;
using engine::LogType;

TEST(LogRingTest, KeepsTheNewestLinesAndCountsTheDropped) {
    engine::LogRecorder quiet;
    // The ring must exist before the first line is logged to receive it.
    LogRing ring(3);
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::Info("four");
    ASSERT_EQ(ring.Lines().size(), 3u);
    EXPECT_EQ(ring.Lines().front().text, "two");
    EXPECT_EQ(ring.Lines().front().type, LogType::Warning);
    EXPECT_EQ(ring.Lines().back().text, "four");
    EXPECT_EQ(ring.Dropped(), 1u);
}
