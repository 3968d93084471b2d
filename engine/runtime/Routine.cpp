/*
 * Drives a coroutine one yield at a time and owns its frame. MoveNext resumes the body, which
 * leaves its yielded value in the promise for Current to read. An exception also waits in the
 * promise until MoveNext rethrows it to the caller.
 */
#include "engine/runtime/Routine.h"

#include "engine/runtime/RoutineScheduler.h"

#include <cstdio>

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle)
            handle.destroy();
        // Emptying the source leaves one owner, so the frame is destroyed once.
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle)
        handle.destroy();
}

bool Routine::MoveNext() {
    if (!handle || handle.done())
        return false;
    handle.resume();
    RoutinePromise& p = handle.promise();
    // The resume returns normally even when the body threw. Taking the exception out means it is
    // thrown once, and the next call returns false.
    if (p.exception)
        std::rethrow_exception(std::exchange(p.exception, nullptr));
    return !handle.done();
}

Yield& Routine::Current() {
    static Yield none;
    if (!handle)
        return none;
    return handle.promise().current;
}

bool Routine::IsDone() const { return !handle || handle.done(); }

bool RoutineHandle::IsRunning() const { return RoutineScheduler::IsRunning(*this); }

std::string Yield::Describe() const {
    char buf[64];
    // GetKind casts the variant index, so the order of Kind must match the alternatives or
    // std::get throws.
    switch (GetKind()) {
    case Kind::NextFrame:
        return "next frame";
    case Kind::Seconds:
        std::snprintf(buf, sizeof buf, "WaitForSeconds %g",
                      static_cast<double>(std::get<WaitForSeconds>(data).seconds));
        return buf;
    case Kind::SecondsRealtime:
        std::snprintf(buf, sizeof buf, "WaitForSecondsRealtime %g",
                      static_cast<double>(std::get<WaitForSecondsRealtime>(data).seconds));
        return buf;
    case Kind::EndOfFrame:
        return "WaitForEndOfFrame";
    case Kind::Until:
        return "WaitUntil";
    case Kind::While:
        return "WaitWhile";
    case Kind::Custom:
        return "custom wait";
    case Kind::Nested:
        return "nested routine";
    case Kind::Handle:
        return "started routine";
    case Kind::Async:
        return "async operation";
    case Kind::Value:
        return "value";
    }
    return "?";
}

} // namespace engine
