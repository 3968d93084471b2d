#pragma once

#include "engine/runtime/Routine.h"

/// A source of an extra reaction added to a session during play (the pearl booster): each call
/// gives a fresh step routine that yields `ReactionResult`s like a board reaction.
class IReactionProvider {
public:
    virtual ~IReactionProvider() = default;
    virtual engine::Routine GetReactorLogic() = 0;
};
