#pragma once

#include "board/Items/Reaction.h"

/// Counts every dynamite in an active cell down by one after each move; when one reaches 0,
/// every move left is burnt (the level is lost as when the moves run out) and each such
/// dynamite explodes.
class DynamiteReaction : public Reaction {
public:
    int GetPriority() const override { return 200; }
    /// Yields `Gravity` after an explosion; nothing otherwise.
    engine::Routine React() override;
    ReactionType GetReactionType() const override { return ReactionType::Move; }

    /// The countdown and, at 0, the burnt moves and the explosions; true when one exploded.
    static bool CountDown();
};
