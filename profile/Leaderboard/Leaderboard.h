#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Routine.h"

/// The per-level leaderboard panel of the match-three screens. It has no data source: whenever it
/// is shown it clears itself and moves out of view.
class Leaderboard : public engine::Behaviour {
    ENGINE_OBJECT(Leaderboard, engine::Behaviour)

public:
    Leaderboard() = default;

    /// Stops its routines, moves to the local position (500, 0, 0), destroys all of its children
    /// (at the end of the frame) and waits 0.1 s.
    void OnEnable() override;

private:
    // Member, not static: clang 14 cannot compile a free coroutine under -fsanitize=function.
    engine::Routine Settle();
};
