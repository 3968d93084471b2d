#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Clock;

/// Frame time, as the original engine offers it. Game time (`time`, `deltaTime`) is scaled
/// by `timeScale` and each step is capped by `maximumDeltaTime`; unscaled and real time go
/// on at time scale 0.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float fixedTime();
    static float maximumDeltaTime();
    static float timeScale();
    static int frameCount();
    /// True while FixedUpdate runs.
    static bool inFixedTimeStep();

    static void SetTimeScale(float scale); // negative values are refused (set to 0)
    static void SetFixedDeltaTime(float seconds);
    static void SetMaximumDeltaTime(float seconds);

    /// Seconds of the monotonic clock.
    static double MonotonicSeconds();
    /// Wall time in ticks (100 ns since 0001-01-01).
    static std::int64_t UtcNowTicks();
    static std::int64_t LocalNowTicks();
    static std::int64_t UtcOffsetTicks();

    /// The clock that drives time (headless: a fixed step). The runtime owns it.
    static void SetClock(std::unique_ptr<Clock> clock);
    static Clock& GetClock();

    /// Starts a frame: steps the clock and computes this frame's deltas. Called by the runtime.
    static void BeginFrame();
    /// Game time used by the fixed-update loop (runtime use).
    static void SetFixedState(bool inFixed, float fixedTimeNow);
};

} // namespace engine
