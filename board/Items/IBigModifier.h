#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"

#include "board/Items/IBigObject.h"
#include "board/Items/ISlotModifier.h"

#include <vector>

/// A cell modifier that covers several cells: it is one of the modifiers of every cell of its shape.
class IBigModifier : public ISlotModifier, public IBigObject {
    ENGINE_OBJECT(IBigModifier, ISlotModifier)

public:
    IBigModifier() = default;

    engine::Color editorColor{1.0f, 1.0f, 1.0f, 1.0f}; // template data
    std::vector<engine::Ref<Slot>> slots;              // the cells it covers, anchor first

    /// The live cells of `slots`. Valid for the current call.
    std::vector<Slot*> GetSlots() const override;
    /// Set up in `anchorCell`, then spread over the shape.
    void BigSetup(Slot& anchorCell) override;
    /// (0, 0), (1, 0), (0, 1), (1, 1): a 2 by 2 square anchored at its lower-left cell.
    std::vector<Tavrik::GameCore::int2> Shape() const override;
    engine::Color GetEditorColor() const override { return editorColor; }
    /// Leaves every covered cell; `slots` is emptied.
    void DetachFromSlots();
};
