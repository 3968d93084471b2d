/*
 * Places a multi-cell piece over its cells and takes it off again. The cells are held as weak
 * references, so each use resolves them first and skips those already gone.
 */
#include "board/Items/CoveredCells.h"

#include "board/Items/BigObjectHelper.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"

std::vector<Slot*> CoveredCells::Live(const std::vector<engine::Ref<Slot>>& slots) {
    std::vector<Slot*> live;
    live.reserve(slots.size());
    for (const engine::Ref<Slot>& cell : slots)
        if (Slot* held = cell.Get())
            live.push_back(held);
    return live;
}

void CoveredCells::Spread(ISlotContent& content, Slot& anchorCell, std::vector<engine::Ref<Slot>>& slots) {
    const engine::Ref<Slot> anchor(anchorCell);
    // Setup can destroy the cell, so the weak reference taken before it is asked again instead of
    // using anchorCell.
    content.Setup(&anchorCell);
    if (Slot* cell = anchor.Get())
        BigObjectHelper::Setup(cell, slots, content);
}

void CoveredCells::Leave(ISlotContent& content, std::vector<engine::Ref<Slot>>& slots) {
    // A cell detaches only what it holds: a block that is no longer its block stays.
    for (const engine::Ref<Slot>& cell : slots)
        if (Slot* held = cell.Get())
            held->DetachContent(&content);
    slots.clear();
    content.slot = nullptr;
}

std::vector<Tavrik::GameCore::int2> CoveredCells::Square() { return {{0, 0}, {1, 0}, {0, 1}, {1, 1}}; }
