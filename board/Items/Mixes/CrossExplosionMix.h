#pragma once

#include "engine/runtime/Ref.h"

#include "board/ItemColor.h"
#include "board/Items/Mixes/IChipMix.h"
#include "core/Assistants/GameCore/Side.h"
#include "core/Assistants/GameCore/int2.h"

#include <vector>

class HitContext;
class Slot;

/// Runs lanes outward from the mix cell in up to eight directions, one cell per step every
/// 0.06 s, each lane widened by `offset` side cells on each side. Every cell is hit at most once
/// per mix; a lane ends at the first position outside the session's active area.
class CrossExplosionMix : public IChipMix {
    ENGINE_OBJECT(CrossExplosionMix, IChipMix)

public:
    using int2 = Tavrik::GameCore::int2;
    using Side = Tavrik::GameCore::Side;

    static constexpr float kStepDelay = 0.06f; // seconds of game time between lane steps

    CrossExplosionMix() = default;

    // --- Settings (template data) ---
    int offset = 0; // side cells hit on each side of every lane cell
    bool top = false;
    bool topRight = false;
    bool right = false;
    bool bottomRight = false;
    bool bottom = false;
    bool bottomLeft = false;
    bool left = false;
    bool topLeft = false;

    // --- State ---
    int2 position;                        // the second chip's cell
    ItemColor color = ItemColor::Unknown; // given to the lane effect

    /// The set directions, in the order top, topRight, right, bottomRight, bottom, bottomLeft,
    /// left, topLeft.
    std::vector<Side> Sides() const;

    void Prepare(IChip& firstChip, IChip& secondChip) override;
    engine::Routine Destroying() override;
    /// A line explosion gets the lanes and the colour; other effects are left as they are.
    void OnCreateDestroyingEffect(IEffect& effect) override;

    /// The cells the lanes reach, without repeats, in first-seen order (the mix cell and its side
    /// cells left out): the group of the mix's hit context.
    std::vector<engine::Ref<Slot>> ContextGroup() const;
    /// The lane hit: `coord` moved `shift` cells towards `shiftSide` (not moved when `shift` < 1)
    /// is hit and scored once per `hitted` list, when it is an active cell.
    static void Hit(const int2& coord, int shift, Side shiftSide, std::vector<int2>& hitted, const HitContext& context);

private:
    /// The lanes still running; a lane stops at the first position outside the active area.
    static std::vector<Side> InWalkOrder(const std::vector<Side>& lanes);
};
