#pragma once

#include "engine/runtime/Object.h"
#include "engine/runtime/Routine.h"

#include <string>
#include <vector>

namespace engine {

class Behaviour;

/// Engine-internal: runs started routines. It resumes, never recurses: a nested child is
/// pushed on its chain's stack and stepped by the same loop, so long chains of nested
/// routines do not grow the native stack.
class RoutineScheduler {
public:
    struct Info {
        std::string owner;   // object name
        std::string type;    // owner's type name
        std::string started; // file:line of StartCoroutine
        std::string waiting; // what the innermost routine waits for
        int depth;           // nested routines on the chain
    };

    static RoutineHandle Start(Behaviour& owner, Routine routine, const char* file, int line);
    /// Stops one routine; a routine that is running now stops at its next yield.
    static void Stop(RoutineHandle handle);
    /// Stops every routine owned by `owner`.
    static void StopAll(const Behaviour& owner);
    static bool IsRunning(RoutineHandle handle);
    static int CountOwnedBy(const Behaviour& owner);

    /// Frame phase: routines waiting for a frame, time or a predicate.
    static void RunWaiting();
    /// Frame phase: routines waiting for the end of the frame.
    static void RunEndOfFrame();

    static std::vector<Info> Describe();
    static std::size_t RunningCount();
    /// Stops everything (runtime shutdown).
    static void Clear();
};

/// Engine-internal: delayed calls by method name, in game time.
class InvokeScheduler {
public:
    static void Add(Behaviour& owner, const std::string& method, float delay, float repeatRate);
    static void Cancel(const Behaviour& owner, const std::string& method);
    static void CancelAll(const Behaviour& owner);
    static bool IsPending(const Behaviour& owner, const std::string& method);
    /// Frame phase: calls that are due, in the order they fall due.
    static void RunDue();
    static void Clear();
};

} // namespace engine
