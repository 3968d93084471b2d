#pragma once

class LogRing;

/// The engine's dump kinds:
/// - `scene`: the active scene's name and build index, the frame, game and real time, and
///   the object trees of the active and the persistent scene;
/// - `log`: the recent log lines from `log`;
/// - `routines`: the running routines, their owners and what they wait for.
class EngineDumps {
public:
    /// Registers the three kinds with Dumps. `log` must outlive every later dump.
    static void Install(const LogRing& log);
};
