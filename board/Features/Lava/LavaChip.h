#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Items/Chips/StoneChip.h"
#include "board/Items/Mixes/IMixable.h"

#include <vector>

class Slot;
class StrikeEffect;

/// A stone chip that spreads over the board: after every move in which no lava broke, one
/// chip next to the lava turns into lava (`LavaChipReaction`). Swapped with another chip it
/// erupts, hitting its eight neighbours and sending lava to three to eight chips of the board.
class LavaChip : public StoneChip, public IMixable {
    ENGINE_OBJECT(LavaChip, StoneChip)

public:
    static constexpr int kMixingPriority = 10;
    static constexpr int kFewestStrikes = 3;
    static constexpr int kMostStrikes = 8;

    LavaChip() = default;

    // --- Settings (template data) ---
    engine::Ref<StrikeEffect> rocketEffect; // carries lava to a target; null: lava lands at once

    /// Set whenever a lava chip finishes its destroying sequence; read and cleared by the
    /// reaction, so a move that broke lava spreads none. Cleared when a board is built.
    static bool crushed;

    /// The stone's end, then `crushed`.
    void OnEndDestroying() override;

    int GetMixingLogicPriority() const override { return kMixingPriority; }
    /// The eruption, in one step: the destroying effect, a push, one `BombExplosion` hit of
    /// every active cell around (score shown once), then strikes that turn chips into lava.
    engine::Routine Mixing(IChip* partner) override;

    /// Up to `wanted` distinct cells the eruption may turn into lava, drawn uniformly: active
    /// cells without a block, not `own` nor `partner`, whose current content is a destroyable
    /// chip that is no lava. Fewer when fewer qualify. Valid for the current call.
    static std::vector<Slot*> PickTargets(int wanted, const Slot* own, const Slot* partner);
    /// Turns the cell's chip into lava (the `Add` that replaces a chip).
    static void LandOn(Slot& cell);
};
