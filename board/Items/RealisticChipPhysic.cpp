/*
 * Picks the next cell for a falling piece: straight down first, then a slide into a lower diagonal
 * cell that no generator feeds. On each change to Gravity mode, OnStartFalling floods from the
 * generator cells along their `falling` links and leaves the reached cells in straightSlots, which
 * GetFallingSlot reads until the next rebuild. Initialize has to run first, since it makes the
 * subscription.
 */
#include "board/Items/RealisticChipPhysic.h"

#include "board/Items/IBlock.h"
#include "board/Items/IChip.h"
#include "board/Items/ISlotModifier.h"
#include "board/Items/Slot.h"
#include "core/Assistants/Project.h"

#include <algorithm>

namespace {

bool Holds(const std::vector<engine::Ref<Slot>>& list, const Slot* cell) {
    return std::any_of(list.begin(), list.end(), [cell](const engine::Ref<Slot>& entry) { return entry == cell; });
}

} // namespace

void RealisticChipPhysic::Initialize() {
    straightSlots.clear();
    closed.clear();
    opened.clear();
    // Dropping the old token first keeps a single subscription however often this runs; otherwise
    // each mode change would rebuild the lists several times.
    Project::onPlayingModeChanged.Remove(subscription);
    subscription = Project::onPlayingModeChanged.Add([this](PlayingMode mode) { OnStartFalling(mode); });
}

bool RealisticChipPhysic::GeneratorChecker(const ISlotModifier& modifier) {
    return modifier.GetType().GetName().find("SlotGenerator") != std::string::npos;
}

void RealisticChipPhysic::OnStartFalling(PlayingMode mode) {
    if (mode != PlayingMode::Gravity)
        return;
    closed.clear();
    opened.clear();
    straightSlots.clear();
    for (const auto& [at, entry] : Slot::all) {
        Slot* cell = entry.Get();
        if (!cell || cell->block())
            continue;
        if (cell->CheckModifier([](ISlotModifier& m) { return GeneratorChecker(m); })) {
            opened.push_back(entry);
            straightSlots.push_back(entry);
        }
    }
    // Breadth-first: opened is the queue, closed the cells already taken from it. A blocked cell
    // is not entered, so with a generator over two free cells and then a block, those two are
    // listed and the cells below the block are not.
    while (!opened.empty()) {
        const engine::Ref<Slot> first = opened.front();
        opened.erase(opened.begin());
        closed.push_back(first);
        Slot* cell = first.Get();
        if (!cell)
            continue;
        for (const auto& [side, target] : cell->falling) {
            Slot* next = target.Get();
            if (!next || next->block() || Holds(straightSlots, next) || Holds(opened, next) || Holds(closed, next))
                continue;
            straightSlots.push_back(target);
            opened.push_back(target);
        }
    }
}

Slot* RealisticChipPhysic::GetFallingSlot(Slot& currentSlot) {
    if (Slot* straight = straightPhysic.GetFallingSlot(currentSlot))
        return straight;
    // Cells are read through weak links: a destroyed one reads null and is passed over.
    const Slot* above = currentSlot.Item(Slot::Side::Top);
    const bool chipWaitsAbove = above && above->chip() && !above->block();
    if (chipWaitsAbove)
        return nullptr;
    // BottomLeft is tried first, so it wins when both diagonals are free.
    for (const Slot::Side side : {Slot::Side::BottomLeft, Slot::Side::BottomRight}) {
        Slot* diagonal = currentSlot.Item(side);
        if (diagonal && !Holds(straightSlots, diagonal) && IsAvailableForFalling(diagonal))
            return diagonal;
    }
    return nullptr;
}
