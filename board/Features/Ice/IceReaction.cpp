#include "board/Features/Ice/IceReaction.h"

#include "engine/runtime/TypeInfo.h"

#include "board/Features/Ice/Ice.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Utils.h"

#include <algorithm>

namespace {

// Ingredient chips belong to their own family, so they are known by their registered type
// name; with no such type nothing is left out.
bool HoldsIngredient(const Slot& cell) {
    static const engine::TypeInfo* const ingredient = engine::TypeInfo::Find("IngredientChip");
    if (!ingredient)
        return false;
    const std::vector<ISlotContent*> contents = cell.Content();
    return std::any_of(contents.begin(), contents.end(),
                       [](const ISlotContent* content) { return content->GetType().IsA(*ingredient); });
}

} // namespace

std::vector<Slot*> IceReaction::Candidates() {
    std::vector<Slot*> iced;
    for (const auto& [at, ref] : Slot::allActive)
        if (Slot* cell = ref.Get(); cell && dynamic_cast<Ice*>(cell->block()))
            iced.push_back(cell);
    std::vector<Slot*> candidates;
    for (const Slot* cell : iced)
        for (const Tavrik::GameCore::Side side : Tavrik::GameCore::Utils::straightSides) {
            Slot* near = cell->Item(side);
            // A cell that already holds a block (other ice, a lock) is never covered.
            if (!near || !near->isActiveSlot || !near->chip() || near->block())
                continue;
            if (std::find(candidates.begin(), candidates.end(), near) != candidates.end() || HoldsIngredient(*near))
                continue;
            candidates.push_back(near);
        }
    return candidates;
}

engine::Routine IceReaction::React() {
    if (Ice::crushed) {
        Ice::crushed = false;
        co_return;
    }
    const std::vector<Slot*> candidates = Candidates();
    if (candidates.empty())
        co_return;
    FieldAssistant::Add<Ice>(Tavrik::GameCore::Utils::GetRandom(candidates), ItemColor::Unknown);
    co_yield engine::Yield(ReactionResult::Gravity);
}
