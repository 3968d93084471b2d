#pragma once

#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/ILiveContent.h"

class LevelRule;
class SessionInfo;

/// The end-of-level bonus: once every goal is met, the rule's `Bonus` mode turns the moves left
/// over into a last show. The rule emits one bonus object per level and runs `Logic` until
/// `IsComplete` holds or the skip panel sets `IsSkipPressed`; between two runs the board settles.
class CompleteBonus : public ILiveContent {
    ENGINE_OBJECT(CompleteBonus, ILiveContent)

public:
    CompleteBonus() = default;

    bool IsSkipPressed = false; // only goes from false to true; the routines stop at their next step

    /// One pass of the bonus routine.
    virtual engine::Routine Logic() = 0;
    /// Nothing is left to do.
    virtual bool IsComplete() = 0;

protected:
    /// The running session; null when none is current.
    static SessionInfo* Session();
    /// The running session's rule; null when none.
    static LevelRule* Rule();
};
