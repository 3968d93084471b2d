/*
 * Scores and plays the chip's destroying, and passes its colour between the level's XML, the
 * content entry and `_color`, with `ChipColors` doing the reading, writing and random choice.
 */
#include "board/Items/Chips/LifeBuoyChip.h"

#include "engine/data/FieldCodec.h"

#include "board/BoardSession.h"
#include "board/Items/Chips/ChipColors.h"
#include "board/SlotContent.h"

#include <utility>

ENGINE_REGISTER(LifeBuoyChip) { type.Field("_color", &LifeBuoyChip::_color); }

engine::Routine LifeBuoyChip::Destroying() {
    // Added before the first yield, so the score does not wait for the presentation.
    BoardSession::Current().AddScorePoint(1);
    engine::Routine presentation = PlayDestroying();
    co_yield engine::Yield(std::move(presentation));
}

bool LifeBuoyChip::IsCompatibleWithGoal(const engine::Component& goal) const {
    // Matched by the type's name, so renaming the goal type would make this chip incompatible
    // without a compile error.
    return goal.GetType().GetName() == "FloodGoal";
}

void LifeBuoyChip::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    ISlotContent::Repaint(*this, info.Item("color").ItemColor);
}

void LifeBuoyChip::OnSetup(Slot& /*slot*/) { ChipColors::PaintUnknownFromMask(*this, _color); }

void LifeBuoyChip::Serialize(pugi::xml_node& element) const { ChipColors::Write(element, _color); }

void LifeBuoyChip::Deserialize(const pugi::xml_node& element, SlotContent& entry) { ChipColors::Read(element, entry); }
