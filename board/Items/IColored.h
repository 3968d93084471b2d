#pragma once

#include "board/ItemColor.h"

/// A piece with a colour.
class IColored {
public:
    virtual ~IColored() = default;
    virtual ItemColor color() const = 0;
    virtual void SetColor(ItemColor value) = 0;
};
