/*
 * Checks that a coroutine which may throw can run on a host component: its waits still hold, and
 * its error is logged instead of stopping the engine. The two wrappers under test differ in how
 * they report the end, as one calls a completion callback and the other just finishes. Small
 * routines supply the waits and the throws, and the fixture's frame and clock helpers move the
 * engine on between checks. The routines and callbacks write into locals of the test, so they must
 * not resume after the test body returns.
 */
#include "services/AdsScripts/RoutineUtils.h"

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"

#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

class RoutineHost : public engine::Behaviour {
    ENGINE_OBJECT(RoutineHost, engine::Behaviour)
};
ENGINE_REGISTER(RoutineHost) {}

using RoutineUtilsTest = EngineTest;

// Two waits, then a throw (or a normal end); `steps` counts the resumptions.
engine::Routine TwoWaitsThen(bool fail, int* steps) {
    ++*steps;
    co_yield engine::WaitForSeconds(0.5f);
    ++*steps;
    co_yield engine::Yield();
    ++*steps;
    if (fail)
        throw std::runtime_error("the store is gone");
}

engine::Routine ThrowingChild() {
    co_yield engine::Yield();
    throw std::runtime_error("nested failure");
}

// The child throws one frame later, while this routine is suspended on it, so the error has to
// travel through the parent to reach the wrapper.
engine::Routine YieldsAThrowingChild() {
    engine::Routine child = ThrowingChild();
    co_yield child;
}

TEST_F(RoutineUtilsTest, WaitsArePassedOnAndAThrowIsLoggedAndHandedToDone) {
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "throws" : "ends");
        engine::GameObject& go = engine::GameObject::Create("RoutineHost");
        RoutineHost& host = go.AddComponent<RoutineHost>();
        int steps = 0;
        int doneCalls = 0;
        std::string message;
        // Read before the start so that the difference covers the whole wait. If the callback
        // never ran, endedAt would stay at -1 and the check against 0.5 would fail.
        const float started = engine::Time::time();
        float endedAt = -1.0f;
        RoutineUtils::StartThrowingRoutine(host, TwoWaitsThen(fail, &steps), [&](std::exception_ptr error) {
            ++doneCalls;
            message = RoutineUtils::Message(error);
            endedAt = engine::Time::time();
        });
        EXPECT_EQ(steps, 1); // ran up to its first wait at once
        // Twenty frames have to add up to less than half a second, or the routine would already
        // have moved on.
        RunFrames(20);
        EXPECT_EQ(steps, 1); // the half-second wait is honoured
        // Covers the rest of the half second plus the further frame that the plain yield takes.
        RunFor(0.6f);
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(doneCalls, 1);
        EXPECT_GE(endedAt - started, 0.5f);
        EXPECT_EQ(message, fail ? "the store is gone" : "");
        EXPECT_EQ(log.Count(engine::LogType::Error), fail ? 1 : 0);
        engine::DestroyImmediate(go);
        // Keeps the error count separate for each case, whichever order they run in.
        log.Clear();
    }
}

TEST_F(RoutineUtilsTest, AThrowInANestedRoutineReachesDoneToo) {
    RoutineHost& host = engine::GameObject::Create("RoutineHost").AddComponent<RoutineHost>();
    // Optional, because a clean end also gives an empty message; an unset value shows that the
    // callback never ran.
    std::optional<std::string> message;
    RoutineUtils::StartThrowingRoutine(host, YieldsAThrowingChild(),
                                       [&](std::exception_ptr error) { message = RoutineUtils::Message(error); });
    RunFrames(3);
    EXPECT_EQ(message, "nested failure");
}

TEST_F(RoutineUtilsTest, TryLogsTheErrorAndEnds) {
    RoutineHost& host = engine::GameObject::Create("RoutineHost").AddComponent<RoutineHost>();
    int steps = 0;
    // Try takes no callback, so the log is where the error has to show up.
    host.StartCoroutine(RoutineUtils::Try(TwoWaitsThen(true, &steps)));
    RunFor(0.6f);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(log.Contains("the store is gone"));
}

} // namespace
