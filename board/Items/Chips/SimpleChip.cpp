/*
 * Gives the board's plain chip its score, destroying and colour handling; an authored colour comes
 * in through the content entry, and an `Unknown` one is replaced in `OnSetup`.
 */
#include "board/Items/Chips/SimpleChip.h"

#include "engine/data/FieldCodec.h"

#include "board/BoardSession.h"
#include "board/Items/Chips/ChipColors.h"
#include "board/SlotContent.h"

#include <utility>

ENGINE_REGISTER(SimpleChip) { type.Field("_color", &SimpleChip::_color); }

engine::Routine SimpleChip::Destroying() {
    // Scored before the yield, so the point does not depend on the presentation finishing.
    BoardSession::Current().AddScorePoint(1);
    engine::Routine presentation = PlayDestroying();
    co_yield engine::Yield(std::move(presentation));
}

// Neither the level's design nor the cell's settings restrict where this chip may start.
bool SimpleChip::CanBeSetInNewSlot(const LevelDesign& /*design*/, const SlotSettings& /*slot*/) const { return true; }

void SimpleChip::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    ISlotContent::Repaint(*this, info.Item("color").ItemColor);
}

void SimpleChip::OnSetup(Slot& /*slot*/) { ChipColors::PaintUnknownFromMask(*this, _color); }

void SimpleChip::Serialize(pugi::xml_node& element) const { ChipColors::Write(element, _color); }

void SimpleChip::Deserialize(const pugi::xml_node& element, SlotContent& entry) { ChipColors::Read(element, entry); }
