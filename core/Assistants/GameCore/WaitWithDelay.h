#pragma once

#include "engine/runtime/Routine.h"

#include <functional>
#include <optional>

/// A wait that ends once `predicate` has held without a break for more than `delay` seconds
/// of game time. Yield it as `engine::Yield(std::make_shared<WaitWithDelay>(predicate, delay))`.
/// It is asked when yielded and then once per frame: a false answer clears `lastTrue`; a true
/// one records the time it began to hold. With delay 0 the wait ends on the second frame in a
/// row in which the predicate holds and game time has moved on.
class WaitWithDelay : public engine::CustomWait {
public:
    /// Throws std::invalid_argument for an empty predicate.
    WaitWithDelay(std::function<bool()> predicate, float delay);

    bool KeepWaiting() override;

    std::function<bool()> predicate;
    float delay = 0.0f;            // seconds of game time
    std::optional<float> lastTrue; // game time at which the predicate began to hold
};
