#pragma once

#include "engine/runtime/Ref.h"

#include <vector>

class ISlotContent;
class Slot;

/// Spreads a multi-cell content over the cells of its shape.
class BigObjectHelper {
public:
    static constexpr const char* kNotCentered = "The shape is not centered. It must contain a zero coordinate";

    /// For each offset of the content's shape, in order: the cell at `slot.position` + offset,
    /// when it exists and is not yet in `slots`, gets the content attached and joins `slots`.
    /// Nothing for a content that is not an `IBigObject`. Throws std::logic_error with
    /// kNotCentered when the shape lacks (0, 0); the cells done by then stay attached.
    static void Setup(Slot* slot, std::vector<engine::Ref<Slot>>& slots, ISlotContent& content);
};
