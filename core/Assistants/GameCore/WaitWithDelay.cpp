/*
 * Keeps a wait going until its test has stayed true long enough, timing from the first true answer
 * after the latest false one.
 */
#include "core/Assistants/GameCore/WaitWithDelay.h"

#include "engine/runtime/Time.h"

#include <stdexcept>
#include <utility>

WaitWithDelay::WaitWithDelay(std::function<bool()> test, float seconds) : predicate(std::move(test)), delay(seconds) {
    if (!predicate)
        throw std::invalid_argument("WaitWithDelay needs a predicate");
}

bool WaitWithDelay::KeepWaiting() {
    if (!predicate()) {
        lastTrue.reset();
        return true;
    }
    const float now = engine::Time::time();
    if (!lastTrue)
        lastTrue = now;
    // Equality still waits: with delay 2 and a start at 10, time 12 returns true.
    return *lastTrue + delay >= now;
}
