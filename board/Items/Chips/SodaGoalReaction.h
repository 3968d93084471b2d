#pragma once

#include "board/Items/Reaction.h"

/// Keeps soda chips on a flood level: after a move with no soda chip left in play it drops two
/// new ones, 0.2 s apart, into cells the board picks.
class SodaGoalReaction : public Reaction {
public:
    int GetPriority() const override { return 0; }
    engine::Routine React() override;
    ReactionType GetReactionType() const override { return ReactionType::Move; }
    /// Only with a flood goal ("FloodGoal").
    bool IsSuitable() const override;
};
