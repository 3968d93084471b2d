/*
 * Keeps one process-wide set of time values and answers the static getters from it. At the start
 * of each frame the clock is stepped, the real seconds since the last reading become the unscaled
 * delta, and a capped and scaled copy of it advances game time. The fixed-update loop switches the
 * state to fixed time, and the two game-time getters then answer with fixed values.
 */
#include "engine/runtime/Time.h"

#include "engine/runtime/Clock.h"

namespace engine {
namespace {

struct TimeState {
    std::unique_ptr<Clock> clock = std::make_unique<FixedStepClock>();
    double lastReal = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float realtime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333333f;
    float fixedTime = 0.0f;
    bool inFixed = false;
    int frameCount = 0;
};

TimeState& T() {
    static TimeState state;
    return state;
}

} // namespace

// During a fixed step this is the step length, so the same game code integrates correctly from
// either kind of update.
float Time::deltaTime() { return T().inFixed ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::time() { return T().inFixed ? T().fixedTime : static_cast<float>(T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().clock->RealSeconds()); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::fixedTime() { return T().fixedTime; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }
float Time::timeScale() { return T().timeScale; }
int Time::frameCount() { return T().frameCount; }
bool Time::inFixedTimeStep() { return T().inFixed; }

void Time::SetTimeScale(float scale) { T().timeScale = scale < 0.0f ? 0.0f : scale; }
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0.0f)
        T().fixedDeltaTime = seconds;
}
void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0.0f)
        T().maximumDeltaTime = seconds;
}

double Time::MonotonicSeconds() { return T().clock->MonotonicSeconds(); }
std::int64_t Time::UtcNowTicks() { return T().clock->UtcNowTicks(); }
std::int64_t Time::UtcOffsetTicks() { return T().clock->UtcOffsetTicks(); }
std::int64_t Time::LocalNowTicks() { return UtcNowTicks() + UtcOffsetTicks(); }

void Time::SetClock(std::unique_ptr<Clock> clock) {
    TimeState& t = T();
    t.clock = std::move(clock);
    // Deltas are differences of one clock's readings, so the new clock's reading becomes the base;
    // the accumulated times carry on.
    t.lastReal = t.clock->RealSeconds();
}

Clock& Time::GetClock() { return *T().clock; }

void Time::BeginFrame() {
    TimeState& t = T();
    t.clock->BeginFrame();
    ++t.frameCount;
    const double real = t.clock->RealSeconds();
    double dt = real - t.lastReal;
    if (dt < 0.0)
        dt = 0.0;
    t.lastReal = real;
    t.unscaledDeltaTime = static_cast<float>(dt);
    t.unscaledTime += dt;
    // The cap comes before the scale: with a maximum of 0.25 and a time scale of 2, a 1 second
    // stall gives a deltaTime of 0.5, while unscaledDeltaTime stays 1.
    const double capped = dt > t.maximumDeltaTime ? static_cast<double>(t.maximumDeltaTime) : dt;
    t.deltaTime = static_cast<float>(capped * static_cast<double>(t.timeScale));
    t.time += static_cast<double>(t.deltaTime);
}

void Time::SetFixedState(bool inFixed, float fixedTimeNow) {
    T().inFixed = inFixed;
    T().fixedTime = fixedTimeNow;
}

} // namespace engine
