#pragma once

#include "engine/runtime/Ref.h"

#include "core/Assistants/GameCore/int2.h"

#include <vector>

class HitContext;
class Slot;

/// The cells of an area bomb's blast. Neighbours are found by position in the active-cell
/// registry, not through the cells' neighbour links, so walls shield nothing from a blast.
class AreaBlast {
public:
    /// `center` (when `withCenter` and it is an active cell), then each of its eight neighbours
    /// in `Utils::allSides` order that is an active cell.
    static std::vector<engine::Ref<Slot>> Neighbours(const Tavrik::GameCore::int2& center, bool withCenter);
    /// Hits and scores every cell of `group` that still exists, in order, with `context`.
    static void HitAll(const std::vector<engine::Ref<Slot>>& group, const HitContext& context);
};
