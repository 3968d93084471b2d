/*
 * Refills a flood level with life buoy chips once no active one is left, and does nothing
 * otherwise.
 */
#include "board/Items/Chips/SodaGoalReaction.h"

#include "board/BoardSession.h"
#include "board/Items/Chips/LifeBuoyChip.h"
#include "board/Items/FieldAssistant.h"
#include "core/Assistants/GameCore/ILiveContent.h"

bool SodaGoalReaction::IsSuitable() const { return BoardSession::Current().HasGoal("FloodGoal"); }

engine::Routine SodaGoalReaction::React() {
    if (ILiveContent::Contains<LifeBuoyChip>([](LifeBuoyChip& chip) { return chip.isActiveContent(); }))
        co_return;
    for (int i = 0; i < 2; ++i) {
        // No cell is named, so Add picks a fitting one at random.
        FieldAssistant::Add<LifeBuoyChip>(nullptr, ItemColor::Unknown);
        co_yield engine::WaitForSeconds(0.2f);
    }
}
