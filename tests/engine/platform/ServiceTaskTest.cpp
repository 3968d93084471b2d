/*
 * Checks when a ServiceTask reports its end and to whom: continuations, a second end call, and a
 * waiting coroutine. Each test ends its task from an answer posted to ServiceDispatcher, then
 * steps the engine with RunFrames. Callbacks compare Time::frameCount() or count their runs, so a
 * callback that fires too early or twice fails the test.
 */
#include "engine/platform/ServiceTask.h"

#include "engine/platform/ServiceDispatcher.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"

#include "tests/engine/EngineFixture.h"

#include <stdexcept>

using namespace engine;

namespace {

class TaskHost : public Behaviour {
    ENGINE_OBJECT(TaskHost, Behaviour)
};

ENGINE_REGISTER(TaskHost) {}

Routine AwaitTask(std::shared_ptr<ServiceTask> task, int* resumedInFrame) {
    co_yield task;
    *resumedInFrame = Time::frameCount();
}

/// A task ended by an answer `delay` seconds from now.
std::shared_ptr<ServiceResult<int>> EndsLater(double delay, int value) {
    auto task = std::make_shared<ServiceResult<int>>("test task");
    ServiceDispatcher::Post(
        delay, [task, value] { task->Succeed(value); }, "test task");
    return task;
}

class ServiceTaskTest : public EngineTest {};

TEST_F(ServiceTaskTest, ContinuationsRunInTheEndingAnswerOrAtTheNextFrameNeverInsideTheCall) {
    auto task = EndsLater(0.0, 7);
    int early = 0;
    task->ContinueWith([&early](const ServiceTask& t) {
        EXPECT_EQ(Time::frameCount(), 1);
        EXPECT_EQ(static_cast<const ServiceResult<int>&>(t).Result(), 7);
        ++early;
    });
    RunFrames(1);
    EXPECT_EQ(early, 1);

    // Already ended: still not inside ContinueWith, and the task outlives the caller's pointer.
    int late = 0;
    // A weak pointer watches the task without owning it. The posted answer has already run, so
    // after the reset below whatever still holds the task does so for the pending continuation.
    std::weak_ptr<ServiceTask> weak = task;
    task->ContinueWith([&late](const ServiceTask& t) {
        EXPECT_EQ(Time::frameCount(), 2);
        EXPECT_TRUE(t.IsCompletedSuccessfully());
        ++late;
    });
    task.reset();
    EXPECT_EQ(late, 0);
    EXPECT_FALSE(weak.expired());
    RunFrames(1);
    EXPECT_EQ(late, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(ServiceTaskTest, ATaskEndsOnceAndAThrowingContinuationDoesNotStopTheOthers) {
    auto task = std::make_shared<ServiceTask>("fetch");
    int ran = 0;
    // Registered before the counting continuation, so the throw happens first and ran == 1 proves
    // the loop went on.
    task->ContinueWith([](const ServiceTask&) { throw std::runtime_error("listener broke"); });
    task->ContinueWith([&ran](const ServiceTask&) { ++ran; });
    ServiceDispatcher::Post(
        0.0,
        [task] {
            task->Fail(3, "no values");
            task->Succeed(); // ignored: the task has ended
        },
        "end");
    RunFrames(1);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(task->IsFaulted());
    EXPECT_EQ(task->ErrorCode(), 3);
    EXPECT_EQ(task->ErrorMessage(), "no values");
    EXPECT_TRUE(log.Contains("services: a continuation of 'fetch' failed: listener broke"));
}

TEST_F(ServiceTaskTest, ARoutineWaitsForTheTaskAndResumesInTheFrameItEnded) {
    TaskHost& host = GameObject::Create("host").AddComponent<TaskHost>();
    auto task = EndsLater(0.25, 1); // 15 frames
    int resumed = 0;
    host.StartCoroutine(AwaitTask(task, &resumed));
    // At 60 frames per second 0.25 s is 15 frames, so frame 14 is the last one on which the
    // routine must still be waiting.
    RunFrames(14);
    EXPECT_EQ(resumed, 0);
    RunFrames(1);
    EXPECT_EQ(resumed, 15);
}

} // namespace
