#pragma once

#include <cstdint>

/// A gate that opens once per delay, on the monotonic clock (never on the wall clock, which
/// can jump). The board builder uses it to spread work over frames.
class DelayedAccess {
public:
    /// `delay` seconds, kept in whole milliseconds (rounded to the nearest, halves to even).
    /// With `fromThisMoment` the timer starts now; otherwise the first `GetAccess` is granted.
    explicit DelayedAccess(double delay, bool fromThisMoment = true);

    /// False while the delay has not passed; otherwise restarts the timer and gives true.
    bool GetAccess();
    /// Restarts the timer from now.
    void ResetTimer();
    /// Opens the gate: the next `GetAccess` is granted.
    void Break();

    std::int64_t timeSpan = 0; // the delay, milliseconds
    double nextTime = 0.0;     // monotonic seconds at which access opens

private:
    double DelaySeconds() const { return static_cast<double>(timeSpan) / 1000.0; }
};
