#pragma once

#include "board/Items/ISlotContent.h"

/// Base of the cell modifiers: a cell holds any number of them, in the order they came.
class ISlotModifier : public ISlotContent {
    ENGINE_OBJECT(ISlotModifier, ISlotContent)

public:
    ISlotModifier() = default;
};
