#pragma once

#include "board/Items/Reaction.h"

#include <vector>

class Slot;

/// Spreads the lava after each move: unless a lava chip broke in the move, one chip in a
/// straight neighbour of the lava (drawn uniformly) is removed without a trace and lava takes
/// its place.
class LavaChipReaction : public Reaction {
public:
    int GetPriority() const override { return 0; }
    /// Yields `Gravity` after a spread; nothing when none happened.
    engine::Routine React() override;
    ReactionType GetReactionType() const override { return ReactionType::Move; }

    /// The distinct straight neighbours of the active lava cells that lava may take: active,
    /// without a block, holding a destroyable chip that is no lava, in the order first met.
    /// Valid for the current call.
    static std::vector<Slot*> Candidates();
    /// One spread, without the `crushed` test; false when no cell can take lava.
    static bool Spread();
};
