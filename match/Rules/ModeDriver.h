#pragma once

#include "engine/runtime/Routine.h"

#include <functional>
#include <memory>

/// Runs a step routine by hand, nested routines included (they are entered, not passed up), and
/// passes every other wait up as the driver's own. Each yielded game value is shown to `onValue`
/// first; when it answers true the driven routine is dropped at once and the driver ends.
class ModeDriver {
public:
    using ValueHandler = std::function<bool(const engine::Yield&)>;
    static engine::Routine Drive(engine::Routine routine, ValueHandler onValue);
};
