#pragma once

#include "engine/base/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A headless engine with the fixed 1/60 s clock. Every test runs in its own process, so
// the engine's statics start fresh.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto clock = std::make_unique<engine::FixedStepClock>();
        fixedClock = clock.get();
        engine::Time::SetClock(std::move(clock));
    }
    void TearDown() override { engine::Runtime::Shutdown(); }

    void RunFrames(int n) { engine::Runtime::Run(n); }
    /// Runs frames until `seconds` of real (unscaled) time have passed.
    void RunFor(float seconds) {
        const float end = engine::Time::realtimeSinceStartup() + seconds;
        while (engine::Time::realtimeSinceStartup() < end - 1e-4f)
            engine::Runtime::Step();
    }

    engine::FixedStepClock* fixedClock = nullptr; // owned by Time
    engine::LogRecorder log;
};

// A shared journal of callbacks, "name:Callback".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}
