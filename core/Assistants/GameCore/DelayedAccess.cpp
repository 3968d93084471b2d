/*
 * Implements a gate by comparing the monotonic clock with nextTime. Each grant moves nextTime one
 * delay past the current time, not past the old nextTime, so a late caller gets one grant and no
 * backlog.
 */
#include "core/Assistants/GameCore/DelayedAccess.h"

#include "engine/runtime/Time.h"

#include <cmath>
#include <limits>

namespace {

// Whole milliseconds of a delay in seconds, halves to even (1.5 ms -> 2, 2.5 ms -> 2).
std::int64_t WholeMilliseconds(double seconds) {
    const double milliseconds = seconds * 1000.0;
    // Flooring keeps the fraction from 0 up to 1 for negative values too: -1.5 gives -2 and 0.5,
    // and stays at the even -2.
    const double down = std::floor(milliseconds);
    const double fraction = milliseconds - down;
    double rounded = down;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0.0))
        rounded = down + 1.0;
    return static_cast<std::int64_t>(rounded);
}

} // namespace

DelayedAccess::DelayedAccess(double delay, bool fromThisMoment) : timeSpan(WholeMilliseconds(delay)) {
    if (fromThisMoment)
        ResetTimer();
    else
        Break();
}

bool DelayedAccess::GetAccess() {
    if (engine::Time::MonotonicSeconds() < nextTime)
        return false;
    ResetTimer();
    return true;
}

void DelayedAccess::ResetTimer() { nextTime = engine::Time::MonotonicSeconds() + DelaySeconds(); }

void DelayedAccess::Break() { nextTime = std::numeric_limits<double>::lowest(); }
