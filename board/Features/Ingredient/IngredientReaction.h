#pragma once

#include "board/Items/Reaction.h"

/// Collects every ingredient standing on an exit after a match pass, then lets the board
/// refill and runs again.
class IngredientReaction : public Reaction {
public:
    int GetPriority() const override { return -100; }
    ReactionType GetReactionType() const override { return ReactionType::Match; }
    /// Clears `IngredientChip::lastDestroyDate`; with ingredients on exits, hits each of them
    /// (reason `Reaction`, no cells), yields `GravityAndRepeate` and waits 1 s.
    engine::Routine React() override;
};
