#include "board/Items/Reaction.h"

#include "engine/runtime/SubclassTable.h"

#include "board/Features/Dynamite/DynamiteReaction.h"
#include "board/Features/Ice/IceReaction.h"
#include "board/Features/Ingredient/IngredientReaction.h"
#include "board/Features/Lava/LavaChipReaction.h"
#include "board/Features/Rocket/RocketChip.h"
#include "board/Features/Water/WaterReaction.h"
#include "board/Items/Chips/SodaGoalReaction.h"

#include <algorithm>

namespace {

// Every reaction class, in the game's registry order; that order decides among equal
// priorities. The reactions of the other pieces take their places in this list.
const engine::SubclassTable<Reaction>& Reactions() {
    static const engine::SubclassTable<Reaction> table{
        engine::SubclassTable<Reaction>::Of<DynamiteReaction>(),
        engine::SubclassTable<Reaction>::Of<SodaGoalReaction>(),
        engine::SubclassTable<Reaction>::Of<IngredientReaction>(),
        engine::SubclassTable<Reaction>::Of<IceReaction>(),
        engine::SubclassTable<Reaction>::Of<RocketChip::RocketChipStackCleaner>("RocketChip.RocketChipStackCleaner"),
        // Water drowns the chips on it after each move.
        engine::SubclassTable<Reaction>::Of<WaterReaction>(),
        engine::SubclassTable<Reaction>::Of<LavaChipReaction>(),
    };
    return table;
}

} // namespace

std::vector<std::unique_ptr<Reaction>> Reaction::GetReactions() {
    std::vector<std::unique_ptr<Reaction>> reactions;
    for (std::unique_ptr<Reaction>& reaction : Reactions().CreateAll())
        if (reaction->IsSuitable())
            reactions.push_back(std::move(reaction));
    std::stable_sort(reactions.begin(), reactions.end(),
                     [](const std::unique_ptr<Reaction>& a, const std::unique_ptr<Reaction>& b) {
                         return a->GetPriority() < b->GetPriority();
                     });
    return reactions;
}
