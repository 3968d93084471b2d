#pragma once

#include "board/ItemColor.h"
#include "match/UI/TargetCounters/TargetCounter.h"

/// A counter that shows one colour: setting `color` paints every colour painter under it.
class TargetCounterColor : public TargetCounter {
    ENGINE_OBJECT(TargetCounterColor, TargetCounter)

public:
    TargetCounterColor() = default;

    ItemColor color() const { return _color; }
    /// Stores the colour and repaints every `SetSpriteColor` on the counter and below it,
    /// inactive ones included, keeping their alpha.
    void SetColor(ItemColor value);

private:
    ItemColor _color = ItemColor::Unknown;
};
