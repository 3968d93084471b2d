/*
 * Turns the sides named in each cell's level entry into the directions in which its chips fall.
 */
#include "board/Items/AntiGravitation.h"

#include "board/Items/Slot.h"
#include "board/LevelExtensionInfo.h"
#include "board/SlotExtension.h"
#include "core/Assistants/GameCore/Side.h"

#include <memory>
#include <string>

using Tavrik::GameCore::kSideTable;
using Tavrik::GameCore::Side;

ENGINE_REGISTER(AntiGravitation) {}

void AntiGravitation::Setup(LevelExtensionInfo& entry) {
    for (const auto& [at, cellRef] : Slot::all) {
        Slot* cell = cellRef.Get();
        if (!cell)
            continue;
        // Cleared before the entry is looked up, so a cell without one loses its earlier
        // directions too.
        cell->falling.Clear();
        const std::shared_ptr<SlotExtension> sides = entry.GetSlot(cell->position);
        if (!sides)
            continue;
        for (const Side side : {Side::Right, Side::Top, Side::Left, Side::Bottom})
            if (sides->Item(kSideTable.ToString(side)).Bool())
                cell->falling.Set(side, {});
        // The sides were set with empty targets, so this has to follow the loop.
        cell->CulculateFallingSlot();
    }
}
