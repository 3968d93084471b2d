#pragma once

#include "engine/runtime/Ref.h"

#include "core/Assistants/GameCore/int2.h"

#include <vector>

class ISlotContent;
class Slot;

/// The cells a multi-cell piece covers (`IBigBlock::slots`, `IBigModifier::slots`, anchor
/// first): what the big blocks and the big modifiers do with them alike.
class CoveredCells {
public:
    /// The live cells of `slots`. Valid for the current call.
    static std::vector<Slot*> Live(const std::vector<engine::Ref<Slot>>& slots);
    /// Sets `content` up in `anchorCell`, then spreads it over its shape (`BigObjectHelper::Setup`);
    /// nothing is spread when setting up destroyed the anchor.
    static void Spread(ISlotContent& content, Slot& anchorCell, std::vector<engine::Ref<Slot>>& slots);
    /// Takes `content` out of every live cell of `slots` that still holds it, empties `slots`
    /// and clears the content's own cell.
    static void Leave(ISlotContent& content, std::vector<engine::Ref<Slot>>& slots);
    /// (0, 0), (1, 0), (0, 1), (1, 1): a 2 by 2 square anchored at its lower-left cell.
    static std::vector<Tavrik::GameCore::int2> Square();
};
