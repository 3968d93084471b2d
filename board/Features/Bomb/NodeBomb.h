#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/ItemColor.h"
#include "board/Items/HitContext.h"
#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/Mixes/IMixable.h"

#include <vector>

class Slot;
class StrikeEffect;

/// The colour bomb: it strikes every cell of one colour at once, a strike effect flying to each
/// target and hitting it on arrival. With a bomb as partner each struck plain chip first turns
/// into a copy of that bomb, which goes off 0.3 s later; with another colour bomb as partner it
/// strikes every destroyable piece of the board.
class NodeBomb : public IChip, public IBomb, public IDestroyable, public IMixable {
    ENGINE_OBJECT(NodeBomb, IChip)

public:
    static constexpr float kEmittedBombDelay = 0.3f; // seconds of game time

    NodeBomb() = default;

    // --- Settings (template data) ---
    int mixingPriority = 0;
    engine::Ref<StrikeEffect> rocketEffect; // the strike flown to each target; may be null

    // --- State ---
    ItemColor targetColor = ItemColor::Unknown; // the colour of the last blast

    int GetMixingLogicPriority() const override { return mixingPriority; }
    /// The blast, all in its first step: chooses the colour, announces the targets as one
    /// `Matching` group and launches a strike at each. `partner` may be null.
    engine::Routine Mixing(IChip* partner) override;
    /// The cells to strike: with a colour-bomb partner every active cell whose top content is
    /// destroyable, else every active cell of `targetColor`; in the active-cell order.
    virtual std::vector<Slot*> GetTargets(IChip* partner);
    /// A strike's arrival when the partner was a bomb: a plain default chip there becomes a
    /// copy of `bombReference` in `color`, hit 0.3 s later; anything else is hit at once.
    static engine::Routine EmitBomb(engine::Ref<Slot> slot, engine::Ref<ISlotContent> bombReference, ItemColor color,
                                    HitContext hit);

    /// Hits and scores its own cell without a context, which starts the destroying sequence.
    void Explode() override;
    /// Waits one frame.
    engine::Routine PreDestroying() override;
    /// The blast with no partner, then waits while any of its clips plays.
    engine::Routine Destroying() override;
    int destroyReward() const override { return 5; }

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

protected:
    /// The active cells of `color`, in the active-cell order.
    static std::vector<Slot*> CellsOfColor(ItemColor color);

private:
    /// `Mixing`'s body; it holds the partner weakly, as the routine may outlive the call.
    engine::Routine Blast(engine::Ref<IChip> partner);
    /// Flies a strike from the bomb to `target`; without a strike template the target is hit
    /// at once (and no bomb is emitted there).
    void Strike(Slot& target, const engine::Ref<ISlotContent>& bombTemplate, const HitContext& hit);
};
