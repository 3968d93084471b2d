/*
 * Polls a wait that ends once its predicate has held without a break for longer than a delay in
 * game time. The first test calls KeepWaiting by hand and moves frames in between, the second
 * gives the wait to a routine on a host behaviour and learns the resume frame through a shared
 * int, and the last checks that a null predicate is refused.
 */
#include "core/Assistants/GameCore/WaitWithDelay.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using engine::GameObject;

namespace {

class WaitHost : public engine::Behaviour {
    ENGINE_OBJECT(WaitHost, engine::Behaviour)
};

ENGINE_REGISTER(WaitHost) {}

// Waits on a WaitWithDelay, then notes the frame it resumed in.
engine::Routine WaitThenNote(std::shared_ptr<bool> holds, float delay, std::shared_ptr<int> doneFrame) {
    // The predicate holds its own shared_ptr, so the flag lives as long as the wait does and the
    // test can flip it between frames.
    engine::Yield wait(
        std::shared_ptr<engine::CustomWait>(std::make_shared<WaitWithDelay>([holds] { return *holds; }, delay)));
    co_yield wait;
    *doneFrame = engine::Time::frameCount();
}

using WaitWithDelayTest = EngineTest;

TEST_F(WaitWithDelayTest, DelayZeroEndsOnTheSecondFrameInARowThatHolds) {
    bool holds = false;
    WaitWithDelay wait([&holds] { return holds; }, 0.0f);
    RunFrames(1);
    EXPECT_TRUE(wait.KeepWaiting());
    holds = true;
    EXPECT_TRUE(wait.KeepWaiting()) << "first frame that holds";
    EXPECT_TRUE(wait.KeepWaiting()) << "game time has not moved";
    // The comparison is strict: within one frame the elapsed time is 0, which is not more than a
    // delay of 0.
    RunFrames(1);
    holds = false;
    EXPECT_TRUE(wait.KeepWaiting()) << "a break starts over";
    EXPECT_FALSE(wait.lastTrue.has_value());
    holds = true;
    EXPECT_TRUE(wait.KeepWaiting());
    RunFrames(1);
    EXPECT_FALSE(wait.KeepWaiting());
}

TEST_F(WaitWithDelayTest, ARoutineResumesOnceThePredicateHeldLongerThanTheDelay) {
    auto holds = std::make_shared<bool>(true);
    auto doneFrame = std::make_shared<int>(-1);
    WaitHost& host = GameObject::Create("Host").AddComponent<WaitHost>();
    RunFrames(1);
    const int startFrame = engine::Time::frameCount();
    host.StartCoroutine(WaitThenNote(holds, 0.09f, doneFrame));
    RunFrames(3); // held for 3/60 s: not yet more than 0.09 s
    *holds = false;
    RunFrames(1);
    *holds = true;
    RunFrames(6); // held since the first of these frames: 5/60 s
    EXPECT_EQ(*doneFrame, -1);
    RunFrames(1); // 6/60 s
    // 3 + 1 + 6 + 1 = 11 frames. The break restarts the count, and 6/60 s = 0.1 s is the first
    // step past 0.09 s.
    EXPECT_EQ(*doneFrame, startFrame + 11);

    engine::Time::SetTimeScale(0.0f);
    auto frozen = std::make_shared<int>(-1);
    host.StartCoroutine(WaitThenNote(holds, 0.0f, frozen));
    RunFrames(10);
    EXPECT_EQ(*frozen, -1) << "game time stands still at time scale 0";
}

TEST_F(WaitWithDelayTest, NeedsAPredicate) { EXPECT_THROW(WaitWithDelay(nullptr, 1.0f), std::invalid_argument); }

} // namespace
