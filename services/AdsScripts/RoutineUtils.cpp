/*
 * Guards a coroutine by stepping it by hand inside a try block, passing its waits to the scheduler
 * and turning a throw into a log line plus an argument for the completion. Starting on a component
 * and the variant without a completion both go through the same stepping loop.
 */
#include "services/AdsScripts/RoutineUtils.h"

#include "engine/base/Log.h"
#include "engine/runtime/Behaviour.h"

#include <string>
#include <utility>

engine::RoutineHandle RoutineUtils::StartThrowingRoutine(engine::Behaviour& component, engine::Routine routine,
                                                         Done done) {
    return component.StartCoroutine(RunThrowingIterator(std::move(routine), std::move(done)));
}

engine::Routine RoutineUtils::RunThrowingIterator(engine::Routine routine, Done done) {
    std::exception_ptr error;
    bool more = true;
    while (more && !error) {
        try {
            more = routine.MoveNext();
            if (more) {
                // The inner routine's wait, handed on as it is. A nested routine it yields runs
                // under this frame, and its throw comes back here when this frame resumes.
                engine::Yield step = std::move(routine.Current());
                co_yield step;
            }
        } catch (...) {
            // Storing the error ends the loop, so logging and the completion run outside the try
            // block and a throw from the completion is not caught here.
            error = std::current_exception();
        }
    }
    if (error)
        engine::Log::Error("RoutineUtils: " + Message(error));
    if (done)
        done(error);
}

engine::Routine RoutineUtils::Try(engine::Routine routine) {
    // The empty completion tests false at the end of the loop routine and is skipped.
    engine::Routine guarded = RunThrowingIterator(std::move(routine), {});
    co_yield guarded;
}

std::string RoutineUtils::Message(const std::exception_ptr& error) {
    if (!error)
        return {};
    // An exception_ptr cannot be inspected directly; rethrowing it lets the catch clauses sort it
    // by type.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}
