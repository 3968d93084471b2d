/*
 * Blasts the three-by-three area around its cell in the same step in which its clip starts, then
 * waits for the clip to end. Its colour comes from level content or the mask and is stored with
 * the board; it plays no part in choosing what is hit.
 */
#include "board/Features/Bomb/SimpleBomb.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Transform.h"

#include "board/Features/Bomb/AreaBlast.h"
#include "board/Items/Chips/ChipColors.h"
#include "board/Items/HitContext.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Slot.h"
#include "board/SlotContent.h"

#include <utility>

ENGINE_REGISTER(SimpleBomb) { type.Field("_color", &SimpleBomb::_color); }

engine::Routine SimpleBomb::PreDestroying() { co_yield engine::Yield(); }

engine::Routine SimpleBomb::Destroying() {
    Slot* cell = slot.Get();
    if (!cell)
        co_return;
    IChip::Explode(transform().position(), kPushRadius, kPushForce);
    PlayClipAndSound("Destroying");
    // The flag `true` includes the bomb's own cell, giving up to nine cells where GrayBomb passes
    // `false` for at most eight.
    std::vector<engine::Ref<Slot>> group = AreaBlast::Neighbours(cell->position, true);
    const HitContext blast(group, HitReason::BombExplosion);
    AreaBlast::HitAll(group, blast);
    while (animator && animator->IsPlaying("Destroying"))
        co_yield engine::Yield();
}

void SimpleBomb::Explode() {
    if (Slot* cell = slot.Get())
        cell->HitAndScore();
}

void SimpleBomb::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    _color = info.Item("color").ItemColor;
    ISlotContent::Repaint(*this, _color);
}

// A physical colour already in `_color` is kept; otherwise one is drawn from the mask.
void SimpleBomb::OnSetup(Slot& /*slot*/) { ChipColors::PaintPhysicalOrFromMask(*this, _color); }

void SimpleBomb::Serialize(pugi::xml_node& element) const { ChipColors::Write(element, _color); }

void SimpleBomb::Deserialize(const pugi::xml_node& element, SlotContent& entry) { ChipColors::Read(element, entry); }
