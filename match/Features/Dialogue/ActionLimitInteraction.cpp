/*
 * Narrows the static `Slot::interactive` while a script runs: an empty list at the start, this
 * action's cells (or no limit) when its step runs, and no limit again at the end.
 */
#include "match/Features/Dialogue/ActionLimitInteraction.h"

#include "board/Items/Slot.h"

#include <pugixml.hpp>

void ActionLimitInteraction::Serialize(pugi::xml_node& element) const {
    WriteCells(element, "slots", slots);
    WriteBool(element, "disable", disable);
}

std::optional<std::string> ActionLimitInteraction::Deserialize(const pugi::xml_node& element) {
    if (std::optional<std::string> problem = ReadCells(element, "slots", slots))
        return problem;
    ReadBool(element, "disable", disable);
    return std::nullopt;
}

// An empty list and no list are opposites: empty blocks every cell, `reset` lifts the limit.
void ActionLimitInteraction::OnDialogueStart() { Slot::interactive = Cells{}; }

engine::Routine ActionLimitInteraction::Logic() {
    if (disable)
        Slot::interactive.reset();
    else
        Slot::interactive = slots;
    co_return;
}

void ActionLimitInteraction::OnDialogueComplete() { Slot::interactive.reset(); }

std::string ActionLimitInteraction::GetDetails() const { return disable ? "every cell" : CellsText(slots); }
