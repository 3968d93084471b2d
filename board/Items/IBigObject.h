#pragma once

#include "engine/base/Math.h"

#include "core/Assistants/GameCore/int2.h"

#include <vector>

class Slot;

/// A piece that spans several cells: its shape is a list of offsets from its anchor cell,
/// which must include (0, 0).
class IBigObject {
public:
    virtual ~IBigObject() = default;
    /// The cells it covers. Valid for the current call.
    virtual std::vector<Slot*> GetSlots() const = 0;
    /// Places it in `slot` (its anchor) and spreads it over its shape.
    virtual void BigSetup(Slot& slot) = 0;
    virtual std::vector<Tavrik::GameCore::int2> Shape() const = 0;
    virtual engine::Color GetEditorColor() const = 0;
};
