#pragma once

#include "board/Items/ContentMarkers.h"
#include "board/Items/IChipPhysic.h"

/// The default strategy: chips fall straight along the falling map.
class StraightChipPhysic : public IChipPhysic, public IDefault {
public:
    /// A uniformly drawn target among the cell's falling targets that are free; null when none is.
    Slot* GetFallingSlot(Slot& currentSlot) override;
};
