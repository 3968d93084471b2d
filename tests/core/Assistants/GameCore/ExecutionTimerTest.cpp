/*
 * Checks the text an execution timer reports and logs, with time driven by the fixture's
 * fixedClock.
 */
#include "core/Assistants/GameCore/ExecutionTimer.h"

#include "engine/EngineFixture.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

namespace {

using ExecutionTimerTest = EngineTest;

TEST_F(ExecutionTimerTest, ReportsTheTotalAndEachCheckpointSinceThePrevious) {
    ExecutionTimer plain("Build");
    fixedClock->Advance(0.25);
    EXPECT_EQ(plain.Report(), "Build: 250 ms.");

    ExecutionTimer timer("Board");
    fixedClock->Advance(0.125);
    timer.Flash("cells");
    fixedClock->Advance(0.5);
    timer.Flash();
    fixedClock->Advance(0.25);
    // The total is 125 + 500 + 250 = 875 ms; the last 250 ms follow the final Flash and so appear
    // in no checkpoint.
    EXPECT_EQ(timer.Report(), "Board:\nTotal: 875 ms.\ncells: 125 ms.\nCheckpoint 1: 500 ms.");
}

TEST_F(ExecutionTimerTest, LogsOnceWhenDisposedOrDestroyed) {
    {
        ExecutionTimer timer("Once");
        fixedClock->Advance(0.5);
        // The second Dispose and the destructor must both stay silent after this one.
        timer.Dispose();
        timer.Dispose();
    }
    { ExecutionTimer timer("Scope"); }
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "Once: 500 ms.");
    EXPECT_EQ(log.Lines()[0].type, engine::LogType::Info);
    EXPECT_EQ(log.Lines()[1].text, "Scope: 0 ms.");
}

} // namespace
