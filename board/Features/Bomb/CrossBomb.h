#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/INeedToBeSetup.h"
#include "core/Assistants/GameCore/Side.h"
#include "core/Assistants/GameCore/int2.h"

#include <vector>

class HitContext;
class Slot;

/// The line bomb: when destroyed it sweeps lanes from its cell in the directions its flags set,
/// one lane step every 0.06 s, until each lane leaves the session's active area. Each lane is
/// widened by `offset` cells on both sides. The whole blast is announced first as one
/// `BombExplosion` group (its own cell first); the sweep never hits the bomb's own cell.
class CrossBomb : public IChip, public IColored, public IBomb, public IDestroyable, public INeedToBeSetup {
    ENGINE_OBJECT(CrossBomb, IChip)

public:
    using int2 = Tavrik::GameCore::int2;
    using Side = Tavrik::GameCore::Side;

    static constexpr float kStepDelay = 0.06f; // seconds of game time between lane steps
    static constexpr float kPushRadius = 3.0f; // chips pushed around each swept cell
    static constexpr float kPushForce = 13.0f;

    CrossBomb() = default;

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
    ItemColor _color = ItemColor::Unknown;
    bool animating = false; // driven by the template's clips; this bomb never waits on it

    ItemColor color() const override { return _color; }
    void SetColor(ItemColor value) override { _color = value; }

    /// The set directions, always in the order Top, TopRight, Right, BottomRight, Bottom,
    /// BottomLeft, Left, TopLeft.
    std::vector<Side> Sides() const;

    /// Plays "Destroying" and waits until it has finished.
    engine::Routine PreDestroying() override;
    /// Announces the blast, then sweeps the lanes.
    engine::Routine Destroying() override;
    int destroyReward() const override { return 3; }
    /// Hits and scores its own cell without a context, which starts the destroying sequence.
    void Explode() override;
    /// A line explosion gets one beam per lane.
    void OnCreateDestroyingEffect(IEffect& effect) override;

    /// `_color` from the entry's "color", then a repaint.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// Repaints with `_color` when it is physical, else with a colour drawn from the mask.
    void OnSetup(Slot& slot) override;

    /// The attribute "color", the colour's number.
    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

    /// The lane hit: `coord` moved `shift` cells towards `shiftSide` (not moved when `shift` < 1)
    /// is recorded in `hitted` and, when it is an active cell, hit and scored with `hit`;
    /// nothing when `hitted` already holds it.
    static void Hit(const int2& coord, int shift, Side shiftSide, std::vector<int2>& hitted, const HitContext& hit);
    /// The announced group of a blast from `center`: that cell, then per step the lane cells
    /// and their `width` side cells (lanes walked in `Utils::allSides` order until they leave the active
    /// area), without repeats and without positions that hold no cell.
    static std::vector<engine::Ref<Slot>> LaneGroup(const int2& center, const std::vector<Side>& sides, int width);
    /// The visible sweep from `center`: per step, each lane still inside the active area pushes
    /// the chips around its cell and hits it and its side cells once per blast; 0.06 s of game
    /// time after each step.
    static engine::Routine Sweep(int2 center, std::vector<Side> sides, int width, HitContext hit);
};
