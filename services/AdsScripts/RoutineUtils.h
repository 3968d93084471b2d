#pragma once

#include "engine/runtime/Routine.h"

#include <exception>
#include <functional>

namespace engine {
class Behaviour;
} // namespace engine

/// Runs a step routine inside an error guard. The inner routine's waits pass through
/// unchanged; a throw ends it, is logged as an error and is handed to the completion.
class RoutineUtils {
public:
    /// Called once when the guarded routine ends: with null after a normal end, else with the
    /// error it threw.
    using Done = std::function<void(std::exception_ptr)>;

    /// Starts `RunThrowingIterator(routine, done)` on `component`; a null handle when the
    /// component cannot start routines (inactive object).
    static engine::RoutineHandle StartThrowingRoutine(engine::Behaviour& component, engine::Routine routine, Done done);
    /// Steps `routine` one wait at a time, passing each yielded wait on; ends with `done`.
    static engine::Routine RunThrowingIterator(engine::Routine routine, Done done);
    /// The same without a completion: an error is logged and ends the routine.
    static engine::Routine Try(engine::Routine routine);

    /// The message of `error` ("" for null, "unknown error" for a non-standard exception).
    static std::string Message(const std::exception_ptr& error);
};
