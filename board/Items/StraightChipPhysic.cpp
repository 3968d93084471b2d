/*
 * Picks where a resting chip falls next by drawing at random among the free cells in its cell's
 * falling map.
 */
#include "board/Items/StraightChipPhysic.h"

#include "engine/base/Random.h"

#include "board/Items/Slot.h"

#include <array>
#include <cstddef>

Slot* StraightChipPhysic::GetFallingSlot(Slot& currentSlot) {
    // Asked for every chip at rest in every frame: no allocation.
    std::array<Slot*, 9> free{};
    std::size_t count = 0;
    for (const auto& [side, target] : currentSlot.falling)
        if (Slot* cell = target.Get(); IsAvailableForFalling(cell) && count < free.size())
            free[count++] = cell;
    // Returning here also keeps an empty range away from the random draw.
    if (count == 0)
        return nullptr;
    return free[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(count)))];
}
