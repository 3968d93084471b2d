#pragma once

#include <chrono>

namespace engine {

/// Paces a window's frames to the display: each frame may begin one refresh period after the
/// previous one began, and `Wait` sleeps until then. A frame that ran late starts the schedule
/// again from now, so a stall is never followed by a burst of frames.
///
/// With vsync the presents already wait for the display; the pacer then only holds back a
/// driver that ignores vsync, with a tenth of a period to spare so that it never delays a
/// present past its refresh.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// Frames per second of the display; 0 or less (unknown) counts as 60.
    void SetRefreshRate(int hertz);
    void SetVSync(bool on);
    /// Off: `Wait` returns at once (benchmarks).
    void SetEnabled(bool on);

    /// How long to wait, at `now`, before the next frame may begin; advances the schedule as
    /// if that wait was done.
    Clock::duration Delay(Clock::time_point now);
    /// Sleeps for `Delay(Clock::now())`.
    void Wait();

    Clock::duration Period() const;

private:
    int refreshRate = 60;
    bool vsync = false;
    bool enabled = true;
    bool started = false;
    Clock::time_point next{}; // when the next frame may begin; valid once started
};

} // namespace engine
