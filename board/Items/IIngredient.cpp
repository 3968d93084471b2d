/*
 * Finds a kind's position by sorting the table's values as numbers and searching from the front.
 * Duplicates keep their places: with values 0, 3, 3, 7, kind 7 is at 3.
 */
#include "board/Items/IIngredient.h"

#include <algorithm>
#include <vector>

int IIngredient::IndexOfKind(IngredientId selected) {
    std::vector<IngredientId> kinds;
    for (const auto& entry : kIngredientIdNames)
        kinds.push_back(entry.value);
    std::stable_sort(kinds.begin(), kinds.end(), [](IngredientId a, IngredientId b) {
        return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b);
    });
    const auto found = std::find(kinds.begin(), kinds.end(), selected);
    return found == kinds.end() ? -1 : static_cast<int>(found - kinds.begin());
}
