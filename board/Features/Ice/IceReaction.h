#pragma once

#include "board/Items/Reaction.h"

#include <vector>

class Slot;

/// Grows the ice after every move in which none broke: one chip cell next to ice, picked at
/// random, freezes over.
class IceReaction : public Reaction {
public:
    int GetPriority() const override { return 1; }
    engine::Routine React() override;
    ReactionType GetReactionType() const override { return ReactionType::Move; }

    /// The distinct active chip cells a straight step from an iced cell (walls cut the step)
    /// that hold no ingredient and no block, in the order they are found. Valid for the call.
    static std::vector<Slot*> Candidates();
};
