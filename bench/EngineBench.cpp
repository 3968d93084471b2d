/*
 * Times three loads on the engine's frame loop: updates beside waiting routines, short routines
 * run to their end, and the destruction of a large scene. Each benchmark installs a fixed-step
 * clock, fills the engine's shared static state with objects, drives it through Runtime::Step and
 * closes with Runtime::Shutdown. The clock is set before the first frame, and the shutdown comes
 * last.
 */
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

class Idle : public Behaviour {
    ENGINE_OBJECT(Idle, Behaviour)

public:
    int frames = 0;
    void Update() override { ++frames; }
};

ENGINE_REGISTER(Idle) {}

class Waiter : public Behaviour {
    ENGINE_OBJECT(Waiter, Behaviour)
};

ENGINE_REGISTER(Waiter) {}

Routine WaitLong() {
    // The loop keeps the routine alive even when a run's simulated time passes 3600 seconds: it
    // then starts another wait instead of ending.
    for (;;)
        co_yield WaitForSeconds(3600.0f);
}

Routine OneStep(int* done) {
    co_yield Yield();
    // Reached only on the resume after the yield, so the count is of routines that went past it.
    // The int behind `done` must outlive them.
    ++*done;
}

// 2,000 live objects with an Update and 500 routines waiting on time: one headless frame.
void BM_HeadlessFrame(benchmark::State& state) {
    Time::SetClock(std::make_unique<FixedStepClock>());
    for (int i = 0; i < 2000; ++i)
        GameObject::Create("idle").AddComponent<Idle>();
    Waiter& w = GameObject::Create("waiter").AddComponent<Waiter>();
    for (int i = 0; i < 500; ++i)
        w.StartCoroutine(WaitLong());
    // One untimed frame takes the first-frame work, leaving the loop to measure the steady state.
    Runtime::Step();
    for (auto _ : state)
        Runtime::Step();
    Runtime::Shutdown();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

// Starting and finishing 100,000 one-step routines.
void BM_OneStepRoutines(benchmark::State& state) {
    Time::SetClock(std::make_unique<FixedStepClock>());
    Waiter& w = GameObject::Create("waiter").AddComponent<Waiter>();
    int done = 0;
    for (auto _ : state) {
        // An iteration covers the whole batch, so 10 ms reported means 100 ns per routine.
        for (int i = 0; i < 100000; ++i)
            w.StartCoroutine(OneStep(&done));
        Runtime::Step();
    }
    benchmark::DoNotOptimize(done);
    Runtime::Shutdown();
}
BENCHMARK(BM_OneStepRoutines)->Unit(benchmark::kMillisecond);

// A scene of 40,000 root objects replaced by an empty one: the scene point destroys them all.
void BM_DestroySceneOfManyRoots(benchmark::State& state) {
    Time::SetClock(std::make_unique<FixedStepClock>());
    SceneManager::SetBuildList({"Empty"});
    SceneManager::RegisterBuilder("Empty", [](Scene&) {});
    for (auto _ : state) {
        // Building the roots and asking for the load stay untimed; the replacement itself falls in
        // the timed Step.
        state.PauseTiming();
        for (int i = 0; i < 40000; ++i)
            GameObject::Create("root");
        SceneManager::LoadScene("Empty");
        state.ResumeTiming();
        Runtime::Step();
    }
    Runtime::Shutdown();
}
BENCHMARK(BM_DestroySceneOfManyRoots)->Unit(benchmark::kMillisecond);

} // namespace
