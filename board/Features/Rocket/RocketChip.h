#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/ItemColor.h"
#include "board/Items/HitContext.h"
#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/INeedToBeSetup.h"
#include "board/Items/Mixes/IMixable.h"
#include "board/Items/Reaction.h"

#include <vector>

class IEffect;
class NodeEffect;
class Slot;

/// A coloured bomb chip that, when destroyed, takes off, flies in an arc to the one cell that
/// helps the open goals most and hits it. Mixed with another rocket it sends four flights;
/// mixed with another bomb it turns its target into a bomb of that kind and sets it off.
/// `stack` keeps rockets in flight from choosing the same cell.
class RocketChip : public IChip,
                   public IBomb,
                   public IColored,
                   public IDestroyable,
                   public IMixable,
                   public INeedToBeSetup {
    ENGINE_OBJECT(RocketChip, IChip)

public:
    /// Empties `stack` after every match pass.
    class RocketChipStackCleaner : public Reaction {
    public:
        int GetPriority() const override { return 0; }
        engine::Routine React() override;
        ReactionType GetReactionType() const override { return ReactionType::Match; }
    };

    /// One candidate cell and what destroying it is worth to the open goals.
    struct Target {
        Slot* slot = nullptr; // valid for the current call
        int value = 0;
    };

    static constexpr const char* kLaunchSound = "Jam/PlaneLaunching";
    static constexpr const char* kChipsLayer = "Chips";
    static constexpr const char* kFlightLayer = "UI";
    static constexpr int kMixFlights = 4;

    RocketChip() = default;

    // --- Settings (template data) ---
    ItemColor _color = ItemColor::Unknown;
    int mixingPriority = 0;
    engine::Ref<IEffect> reachedTheTargetEffect; // shown where the rocket arrives; may be null
    engine::Ref<NodeEffect> mixingNodeEffect;    // the flight the mixes send; may be null

    /// Cells targeted by rockets in flight. Weak: a removed cell reads null.
    static std::vector<engine::Ref<Slot>> stack;
    /// True when `cell` is in `stack`.
    static bool InStack(const Slot& cell);
    /// Takes `cell` (and every dead entry) out of `stack`; null takes only the dead entries.
    static void RemoveFromStack(const Slot* cell);

    ItemColor color() const override { return _color; }
    void SetColor(ItemColor value) override { _color = value; }

    int destroyReward() const override { return 3; }
    /// Ends at once.
    engine::Routine PreDestroying() override;
    /// The single flight: launch, arc onto the best cell, hit it, the end clip and effect. With
    /// no target the rocket explodes in place.
    engine::Routine Destroying() override;
    /// Hits and scores its own cell.
    void Explode() override;

    int GetMixingLogicPriority() const override { return mixingPriority; }
    /// With a rocket: up to four flights to the best cells; with another chip: one flight that
    /// turns its cell into a bomb of the partner's kind. Ends in the frame it starts.
    engine::Routine Mixing(IChip* secondChip) override;

    /// Every active cell a rocket may aim at, with its value for the open goals: not its own
    /// cell, not in `stack`; a shell always; otherwise a destroyable piece not being destroyed,
    /// not born in this match pass, not a rocket (with `any` false also only plain chips that
    /// are no bomb). In the active-cell order. Valid for the current call.
    std::vector<Target> FindTargets(bool any) const;

    /// Puts a bomb of `bombReference` in `color` into the cell and sets it off a frame later;
    /// hits an empty cell at once. Then pushes the chips around and frees the cell in `stack`.
    static engine::Routine EmitBomb(engine::Ref<Slot> into, engine::Ref<IChip> bombReference, ItemColor color,
                                    HitContext strike);

    /// Repaints with the entry's "color".
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// A real colour stays; otherwise a colour drawn from the session's mask.
    void OnSetup(Slot& slot) override;

    /// The attribute "color", the colour's number.
    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

    /// Whether `color` is one of the six named chip colours.
    static bool IsRealColor(ItemColor color);

private:
    /// Moves every sorting component on the rocket and below it from "Chips" to "UI".
    void RaiseAboveBoard();
    /// The index of the first target of greatest value; -1 when there is none.
    static int PickBest(const std::vector<Target>& candidates);
    /// The end clip and, when set, the arrival effect; waits until both are over.
    engine::Routine Landing();
};
