#include "board/Items/Chips/SimpleChip.h"

#include "engine/data/FieldCodec.h"

#include "board/BoardSession.h"
#include "board/Items/Chips/ChipColors.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/SlotContent.h"

ENGINE_REGISTER(SimpleChip) { type.Field("_color", &SimpleChip::_color); }

engine::Routine SimpleChip::Destroying() {
    BoardSession::Current().AddScorePoint(1);
    if (ContentSound* sounds = sound.Get())
        sounds->Play("Destroying");
    if (ContentAnimator* clips = animator.Get())
        clips->Play("Destroying");
    // The routine runs on this chip: `this` lives across the waits.
    while (animator.Get() && animator.Get()->IsPlaying("Destroying"))
        co_yield engine::Yield();
}

bool SimpleChip::CanBeSetInNewSlot(const LevelDesign& /*design*/, const SlotSettings& /*slot*/) const { return true; }

void SimpleChip::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    ISlotContent::Repaint(*this, info.Item("color").ItemColor);
}

void SimpleChip::OnSetup(Slot& /*slot*/) { ChipColors::PaintUnknownFromMask(*this, _color); }

void SimpleChip::Serialize(pugi::xml_node& element) const { ChipColors::Write(element, _color); }

void SimpleChip::Deserialize(const pugi::xml_node& element, SlotContent& entry) { ChipColors::Read(element, entry); }
