#pragma once

#include "board/Items/ISlotContent.h"

/// Base of the pieces a cell holds one of, under or instead of its chip.
class IBlock : public ISlotContent {
    ENGINE_OBJECT(IBlock, ISlotContent)

public:
    IBlock() = default;
    /// Whether the block lets its cell hold a chip.
    virtual bool CanItContainChip() const = 0;
};
