/*
 * Adds a piece to each listed cell as one step of a script, and stores the step as XML attributes.
 * `Logic` checks the template once up front, then walks the cells in list order and pauses after
 * each piece.
 */
#include "match/Features/Dialogue/ActionAddBomb.h"

#include "engine/base/Log.h"

#include "board/Items/FieldAssistant.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"

#include <pugixml.hpp>

// An empty name or list writes no attribute, and reading leaves a field without an attribute as it
// was.
void ActionAddBomb::Serialize(pugi::xml_node& element) const {
    if (!prefab.empty())
        WriteText(element, "prefab", prefab);
    WriteCells(element, "slots", slots);
}

std::optional<std::string> ActionAddBomb::Deserialize(const pugi::xml_node& element) {
    ReadText(element, "prefab", prefab);
    return ReadCells(element, "slots", slots);
}

engine::Routine ActionAddBomb::Logic() {
    if (prefab.empty())
        co_return;
    // Tested before the loop so that an unknown name logs one warning, not one per cell.
    if (!Content::GetTemplate<ISlotContent>(prefab)) {
        engine::Log::Warning("ActionAddBomb: no piece template named \"" + prefab + "\"; nothing is placed");
        co_return;
    }
    for (const Tavrik::GameCore::int2& cell : slots) {
        Slot* slot = Slot::HasSlot(cell);
        // The template is looked up again for every piece: the registry may have gone meanwhile.
        const ISlotContent* reference = Content::GetTemplate<ISlotContent>(prefab);
        // With three cells of which the board lacks the second, two pieces are placed and the
        // action takes about 0.4 s.
        if (!slot || !reference)
            continue;
        FieldAssistant::Add(reference, slot, ItemColor::Unknown);
        co_yield engine::Yield(engine::WaitForSeconds(kInterval));
    }
}

std::string ActionAddBomb::GetDetails() const {
    return (prefab.empty() ? std::string("N/A") : prefab) + " x" + std::to_string(slots.size());
}
