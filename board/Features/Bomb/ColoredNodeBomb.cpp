/*
 * Adds a colour to the node bomb and leaves the painting, saving and loading of it to the shared
 * colour helpers.
 */
#include "board/Features/Bomb/ColoredNodeBomb.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/Chips/ChipColors.h"
#include "board/SlotContent.h"

ENGINE_REGISTER(ColoredNodeBomb) { type.Field("_color", &ColoredNodeBomb::_color); }

void ColoredNodeBomb::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    ISlotContent::Repaint(*this, info.Item("color").ItemColor);
}

void ColoredNodeBomb::OnSetup(Slot& /*slot*/) { ChipColors::PaintPhysicalOrFromMask(*this, _color); }

void ColoredNodeBomb::Serialize(pugi::xml_node& element) const { ChipColors::Write(element, _color); }

// The colour goes into the entry, not this object; OnSetupByContentInfo takes it from there.
void ColoredNodeBomb::Deserialize(const pugi::xml_node& element, SlotContent& entry) {
    ChipColors::Read(element, entry);
}
