/*
 * Keeps the earliest time the next frame may begin and turns it into a wait, moving it one period
 * on with each call.
 */
#include "engine/render/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine {

void FramePacer::SetRefreshRate(int hertz) { refreshRate = hertz > 0 ? hertz : 60; }

void FramePacer::SetVSync(bool on) { vsync = on; }

void FramePacer::SetEnabled(bool on) {
    enabled = on;
    started = false;
}

FramePacer::Clock::duration FramePacer::Period() const {
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1'000'000'000LL) / refreshRate);
    // At 60 Hz the period is about 16.67 ms, or 15 ms with vsync.
    return vsync ? period * 9 / 10 : period;
}

FramePacer::Clock::duration FramePacer::Delay(Clock::time_point now) {
    if (!enabled)
        return Clock::duration::zero();
    if (!started) {
        started = true;
        next = now + Period();
        return Clock::duration::zero();
    }
    const Clock::duration wait = next > now ? next - now : Clock::duration::zero();
    // With a 16 ms period and next at 100, a call at 90 waits 10 and sets 116; a call at 130 waits
    // 0 and sets 146.
    next = std::max(next, now) + Period();
    return wait;
}

void FramePacer::Wait() {
    const Clock::duration wait = Delay(Clock::now());
    if (wait > Clock::duration::zero())
        std::this_thread::sleep_for(wait);
}

} // namespace engine
