#pragma once

#include <cstdint>
#include <memory>

namespace engine {

/// The source of real, monotonic and wall time. A window uses the machine's clocks;
/// headless runs use a fixed step that advances all of them together, so a run repeats
/// exactly whatever the machine's speed.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since the start of the run (drives realtimeSinceStartup and frame deltas).
    virtual double RealSeconds() = 0;
    /// Seconds of a monotonic clock (timers that must never go backwards).
    virtual double MonotonicSeconds() = 0;
    /// Wall time: ticks (100 ns since 0001-01-01) in UTC.
    virtual std::int64_t UtcNowTicks() = 0;
    /// The local zone's offset from UTC, in ticks.
    virtual std::int64_t UtcOffsetTicks() = 0;
    /// Called once at the start of every frame; a fixed clock steps here.
    virtual void BeginFrame() {}
};

/// The machine's clocks.
class SystemClock : public Clock {
public:
    SystemClock();
    double RealSeconds() override;
    double MonotonicSeconds() override;
    std::int64_t UtcNowTicks() override;
    std::int64_t UtcOffsetTicks() override;

private:
    double start;
};

/// A fixed frame step (1/60 s by default). Wall time starts at a settable moment.
class FixedStepClock : public Clock {
public:
    explicit FixedStepClock(double step = 1.0 / 60.0);
    double RealSeconds() override { return real; }
    double MonotonicSeconds() override { return real; }
    std::int64_t UtcNowTicks() override;
    std::int64_t UtcOffsetTicks() override { return offsetTicks; }
    void BeginFrame() override { real += step; }

    /// Moves every clock forward (a test that simulates time passing outside frames).
    void Advance(double seconds) { real += seconds; }
    void SetWallStart(std::int64_t utcTicks) { wallStartTicks = utcTicks; }
    void SetUtcOffset(std::int64_t ticks) { offsetTicks = ticks; }
    void SetStep(double seconds) { step = seconds; }

private:
    double step;
    double real = 0.0;
    std::int64_t wallStartTicks;
    std::int64_t offsetTicks = 0;
};

} // namespace engine
