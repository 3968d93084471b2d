#include "board/Items/Chips/LifeBuoyChip.h"

#include "engine/data/FieldCodec.h"

#include "board/BoardSession.h"
#include "board/Items/Chips/ChipColors.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/SlotContent.h"

ENGINE_REGISTER(LifeBuoyChip) { type.Field("_color", &LifeBuoyChip::_color); }

engine::Routine LifeBuoyChip::Destroying() {
    BoardSession::Current().AddScorePoint(1);
    if (ContentSound* sounds = sound.Get())
        sounds->Play("Destroying");
    if (ContentAnimator* clips = animator.Get())
        clips->Play("Destroying");
    // The routine runs on this chip: `this` lives across the waits.
    while (animator.Get() && animator.Get()->IsPlaying("Destroying"))
        co_yield engine::Yield();
}

bool LifeBuoyChip::IsCompatibleWithGoal(const engine::Component& goal) const {
    return goal.GetType().GetName() == "FloodGoal";
}

void LifeBuoyChip::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    ISlotContent::Repaint(*this, info.Item("color").ItemColor);
}

void LifeBuoyChip::OnSetup(Slot& /*slot*/) { ChipColors::PaintUnknownFromMask(*this, _color); }

void LifeBuoyChip::Serialize(pugi::xml_node& element) const { ChipColors::Write(element, _color); }

void LifeBuoyChip::Deserialize(const pugi::xml_node& element, SlotContent& entry) { ChipColors::Read(element, entry); }
