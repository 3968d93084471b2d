#pragma once

#include "board/Items/Reaction.h"

/// After every move, drowns the chips standing on water: they shrink away over `kDrownTime`
/// and are removed without score, events or goal count; then gravity refills the cells. A
/// block over the chip protects it.
class WaterReaction : public Reaction {
public:
    int GetPriority() const override { return -50; }
    engine::Routine React() override;
    ReactionType GetReactionType() const override { return ReactionType::Move; }

    static constexpr float kDrownTime = 0.6f; // seconds of game time
};
