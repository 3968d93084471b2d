/*
 * Finds the exits whose cell holds an ingredient chip, hits those chips under one shared context,
 * then asks for gravity and another run, so ingredients that drop onto an exit later are met too.
 */
#include "board/Features/Ingredient/IngredientReaction.h"

#include "board/Features/Ingredient/IngredientChip.h"
#include "board/Features/Ingredient/IngredientHolder.h"
#include "board/Items/HitContext.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/ILiveContent.h"

#include <vector>

engine::Routine IngredientReaction::React() {
    // Reset before the early return, so the date is cleared even when no exit is occupied.
    IngredientChip::lastDestroyDate = 0;
    const std::vector<IngredientHolder*> found = ILiveContent::GetAll<IngredientHolder>([](IngredientHolder& holder) {
        const Slot* cell = holder.slot.Get();
        return cell && dynamic_cast<IngredientChip*>(cell->chip());
    });
    if (found.empty())
        co_return;
    // Each hit may change the board: hold the exits by handle.
    const std::vector<engine::Ref<IngredientHolder>> holders(found.begin(), found.end());
    const HitContext context(HitReason::Reaction);
    for (const engine::Ref<IngredientHolder>& holderRef : holders) {
        const IngredientHolder* holder = holderRef.Get();
        // An earlier hit may have removed the exit, its cell or the chip, so each link is read
        // anew.
        Slot* cell = holder ? holder->slot.Get() : nullptr;
        if (IChip* chip = cell ? cell->chip() : nullptr; chip && dynamic_cast<IngredientChip*>(chip))
            chip->Hit(&context);
    }
    co_yield engine::Yield(ReactionResult::GravityAndRepeate);
    co_yield engine::WaitForSeconds(1.0f);
}
