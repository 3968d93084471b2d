#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/ItemColor.h"
#include "board/Items/HitContext.h"
#include "board/Items/IAnimated.h"
#include "board/Items/ISounded.h"
#include "core/Assistants/GameCore/ILiveContent.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
} // namespace pugi

class ContentAnimator;
class ContentSound;
class IColored;
class IDestroyable;
class IEffect;
class ILayered;
class Slot;
class SlotContent;

/// Base of everything that sits in a board cell: chips, blocks and cell modifiers. A content is
/// made from a template, set up into a cell, hit any number of times, and ends through its
/// destroying sequence or when the board is removed.
class ISlotContent : public ILiveContent, public IAnimated, public ISounded {
    ENGINE_OBJECT(ISlotContent, ILiveContent)

public:
    ISlotContent() = default;

    /// Live objects while which gravity and matching wait. Weak: a destroyed entry counts as gone.
    static std::vector<engine::Ref<ILiveContent>> gravityLockers;
    /// True while a live entry is in `gravityLockers`; drops the dead ones.
    static bool IsGravityLocked();
    /// Adds `locker` to `gravityLockers`.
    static void AddLocker(ILiveContent& locker);
    /// Takes `locker` (and every dead entry) out of `gravityLockers`; nothing when it is not there.
    static void RemoveLocker(const ILiveContent& locker);

    std::string shortName;                    // compares pieces of the same kind (template data)
    bool IsInfiniteMachine = false;           // not worn down while collection goals still want it (template data)
    int birthDate = -1;                       // match counter when it was made; -1 unless a rule stamps it
    engine::Ref<Slot> slot;                   // the cell that holds it; null before set-up and after detaching
    std::optional<HitContext> context;        // the last hit that reached it; none before the first
    std::shared_ptr<SlotContent> slotContent; // the level entry it was made from; null when made in play
    engine::Ref<ContentAnimator> animator;    // the object's clip player by name; null when it has none
    engine::Ref<ContentSound> sound;          // the object's sound player by name; null when it has none
    engine::Ref<IEffect> destroyingEffect;    // the effect template shown when it is destroyed; may be null

    /// The content as one of its interfaces; null when it is not one.
    IDestroyable* destroyable();
    IColored* colored();
    ILayered* layered();
    const IColored* colored() const;
    /// Its cell's `isActiveSlot`; false without a cell.
    bool isActiveContent() const;
    /// Its destroying sequence has started (never goes back).
    bool destroying() const { return _destroying; }

    /// Registration as a live object: finds the animator and the sound player and plays "Awake" on each.
    void Initialize() override;
    /// Leaves `gravityLockers`.
    void OnKill() override;

    /// Plays "Press" (clip and sound).
    virtual void OnPress();
    /// Plays "Unpress" (clip and sound).
    virtual void OnUnpress();
    virtual void OnStartDestroying() {}
    virtual void OnEndDestroying() {}
    /// One hit; returns its score. `hitContext` may be null (a hit without context).
    virtual int Hit(const HitContext* hitContext);
    /// Clip names, in the order the template lists them.
    std::vector<std::string> GetAnimationNames() const override;
    /// The same names without "Pressed".
    std::vector<std::string> GetSoundNames() const override;
    /// Lets the piece set up its destroying effect before it plays. Nothing by default.
    virtual void OnCreateDestroyingEffect(IEffect& /*effect*/) {}
    /// Writes the piece's own state for a saved session.
    virtual void Serialize(pugi::xml_node& element) const = 0;
    /// Reads it back into `slotContent`.
    virtual void Deserialize(const pugi::xml_node& element, SlotContent& slotContent) = 0;

    /// Keeps `info` as `slotContent`, then `Setup(cell)`.
    void Setup(Slot* cell, std::shared_ptr<SlotContent> info);
    /// Places the content in `cell` at its centre and links it there; a null cell logs
    /// "Slot==null" and leaves it unattached.
    void Setup(Slot* cell);
    /// Removes the content at once: no destroying sequence.
    void Hide();
    /// Sets the colour of a coloured content, then paints every colour painter under its object
    /// (inactive ones too) with it.
    static void Repaint(ISlotContent& content, ItemColor color);
    /// Plays `clipName` on the animator and on the sound player, those that exist.
    void PlayClipAndSound(const std::string& clipName);

    /// Starts the destroying sequence on this content; nothing when it is not destroyable or
    /// the sequence already started.
    void StartDestroying();

protected:
    /// The destroying sequence. Raises the game events in this order: `onChipCrush`, one frame,
    /// `onSlotContentPrepareToDestroy`, 0.05 s, the piece's `Destroying`, `onSlotContentDestroyed`,
    /// `onSomeContentDestroyed`; then the content is killed. Gravity waits for it from the
    /// prepare event on; the destroying effect plays from then.
    engine::Routine _Destroying();
    /// Makes the destroying effect at the content, in its colour, and plays it; nothing without one.
    void ShowDestroyingEffect();
    /// Plays the sound "Destroying", then the clip "Destroying", and waits until the clip has
    /// finished (nothing to wait for without an animator).
    engine::Routine PlayDestroying();

    bool _destroying = false;

private:
    IDestroyable* destroyableCache = nullptr; // this object as an `IDestroyable`, once looked up
    bool destroyableKnown = false;
};
