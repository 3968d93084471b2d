/*
 * Breaks a chip through its cell when a match destroys a chip beside it. Initialize subscribes to
 * the board-wide event raised before contents are destroyed, each raise is filtered down to a
 * matched neighbour, and OnKill ends the subscription.
 */
#include "board/Items/Chips/StoneChip.h"

#include "board/Items/Slot.h"
#include "core/Assistants/Project.h"

ENGINE_REGISTER(StoneChip) {}

engine::Routine StoneChip::Destroying() { return PlayDestroying(); }

void StoneChip::Initialize() {
    IChip::Initialize();
    listener = Project::onSlotContentPrepareToDestroy.Add(engine::Ref<engine::Object>(*this),
                                                          [this](ISlotContent& content) { OnChipDestroyed(content); });
}

void StoneChip::OnKill() {
    // The callback holds a raw this, so it must not outlive the chip.
    Project::onSlotContentPrepareToDestroy.Remove(listener);
    listener = engine::kNoEventToken;
    IChip::OnKill();
}

void StoneChip::OnChipDestroyed(ISlotContent& content) {
    if (destroying() || &content == this)
        return;
    // A content with no hit context counts as unmatched.
    if (!content.context || content.context->reason != HitReason::Matching)
        return;
    if (dynamic_cast<const StoneChip*>(&content) || !dynamic_cast<const IChip*>(&content))
        return;
    Slot* mine = slot.Get();
    const Slot* theirs = content.slot.Get();
    if (!mine || !theirs)
        return;
    if (mine->position.FourSideDistanceTo(theirs->position) <= 1)
        mine->HitAndScore();
}

void StoneChip::Serialize(pugi::xml_node& /*element*/) const {}

void StoneChip::Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) {}
