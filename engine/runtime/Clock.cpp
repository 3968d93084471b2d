/*
 * Supplies time from the machine's clocks or from a stepped counter. SystemClock subtracts its
 * construction time to get run time, while FixedStepClock derives wall time from the same counter
 * as its other times, so they advance together.
 */
#include "engine/runtime/Clock.h"

#include "engine/base/Ticks.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

SystemClock::SystemClock() : start(SteadySeconds()) {}

double SystemClock::RealSeconds() { return SteadySeconds() - start; }

double SystemClock::MonotonicSeconds() { return SteadySeconds(); }

std::int64_t SystemClock::UtcNowTicks() {
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // A tick is 100 ns, so 1,500 ns after the Unix epoch adds 15 ticks.
    return kUnixEpochTicks + static_cast<std::int64_t>(ns / 100);
}

std::int64_t SystemClock::UtcOffsetTicks() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC with daylight saving included; one hour east gives 3600
    // * kTicksPerSecond.
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

// Headless wall time starts at a fixed moment (2026-01-01 00:00:00 UTC) so runs repeat.
FixedStepClock::FixedStepClock(double frameStep)
    : step(frameStep), wallStartTicks(kUnixEpochTicks + 1767225600LL * kTicksPerSecond) {}

std::int64_t FixedStepClock::UtcNowTicks() {
    // Computed from the total each time, so truncation to whole ticks does not build up over
    // frames.
    return wallStartTicks + static_cast<std::int64_t>(real * static_cast<double>(kTicksPerSecond));
}

} // namespace engine
