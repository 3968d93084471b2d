/*
 * Turns a level extension's "v" and "h" entries into walls on the running board. Setup asks IsWall
 * about each side of each live cell, IsWall gets the wall's key from GetCoord, and the entry
 * stored under that key decides. The cells must already be registered and linked, because the
 * links being cut are also what gets backed up.
 */
#include "board/Items/Wall.h"

#include "board/BoardSession.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"
#include "board/LevelExtensionInfo.h"
#include "board/SlotExtension.h"
#include "board/SpecialRenderers/BorderRenderer.h"
#include "core/Assistants/GameCore/Utils.h"

#include <memory>

using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

ENGINE_REGISTER(Wall) {}

Wall::Coord Wall::GetCoord(const int2& coord, Side side, const Cells& slots) {
    Coord key;
    if (!Utils::IsStraight(side) || slots.count(coord + side) == 0)
        return key;
    key.exist = true;
    key.vert = side == Side::Left || side == Side::Right;
    // The top of (2, 3) and the bottom of (2, 4) both give the key (2, 4), so both cells read one
    // entry.
    key.coord = (side == Side::Right || side == Side::Top) ? coord + side : coord;
    return key;
}

bool Wall::IsWall(const int2& coord, Side side, const Cells& slots, LevelExtensionInfo& entry) {
    const Coord key = GetCoord(coord, side, slots);
    if (!key.exist)
        return false;
    // Passing false keeps a mere question from adding empty entries to the extension.
    const std::shared_ptr<SlotExtension> cell = entry.Item(key.coord, false);
    if (!cell)
        return false;
    return cell->Item(key.vert ? vertKey : horizKey).Bool();
}

void Wall::Setup(LevelExtensionInfo& entry) {
    Cells cells;
    if (const std::shared_ptr<LevelDesign> design = BoardSession::Current().design())
        for (const std::shared_ptr<SlotSettings>& settings : design->slots)
            cells.insert(settings->position);
    verticalBorders.clear();
    horizontalBorders.clear();
    const engine::Ref<BorderRenderer> barsRef(GetComponent<BorderRenderer>());

    for (const auto& [at, cellRef] : Slot::all) {
        Slot* cell = cellRef.Get();
        if (!cell)
            continue;
        for (const Side side : {Side::Right, Side::Top, Side::Left, Side::Bottom}) {
            if (!Slot::HasSlot(cell->position + side) || !IsWall(cell->position, side, cells, entry))
                continue;
            // Backed up before the cut below; with a second wall on this side the link is already
            // null and would overwrite the real neighbour.
            if (!cell->nearSlotBackup.Contains(side)) {
                const engine::Ref<Slot>* near = cell->nearSlot.Find(side);
                cell->nearSlotBackup.Set(side, near ? *near : engine::Ref<Slot>());
            }
            cell->wallsWithThisSlot.Set(side, GetCoord(cell->position, side, cells));
            cell->borderRenderer = barsRef;
            cell->nearSlot.Set(side, {});
            // Both cells of a wall pass here, so bars are recorded from the top and left sides
            // only, once per wall.
            if (side == Side::Top)
                horizontalBorders.push_back(cell->position + int2{0, 1});
            else if (side == Side::Left)
                verticalBorders.push_back(cell->position);
        }
    }
    Slot::CulculateAllFallingSlots();
    // The renderer keeps lists of its own: bars go from it one by one as walls are removed.
    if (BorderRenderer* renderer = barsRef.Get())
        renderer->Rebuild(verticalBorders, horizontalBorders);
}
