#include "board/Items/StraightChipPhysic.h"

#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Utils.h"

#include <vector>

Slot* StraightChipPhysic::GetFallingSlot(Slot& currentSlot) {
    std::vector<Slot*> free;
    for (const auto& [side, target] : currentSlot.falling)
        if (Slot* cell = target.Get(); IsAvailableForFalling(cell))
            free.push_back(cell);
    return Tavrik::GameCore::Utils::GetRandom(free);
}
