#pragma once

#include "engine/base/Math.h"

#include "board/ItemColor.h"

/// The display colours of the physical piece colours.
class RealColors {
public:
    /// The colour a physical piece colour is shown in; white for any other value.
    static engine::Color Get(ItemColor color);
};
