#pragma once

class LevelDesign;
class SlotSettings;

/// Content that the level editor puts into new cells; the first such template is the board's
/// default chip.
class IDefaultSlotContent {
public:
    virtual ~IDefaultSlotContent() = default;
    virtual bool CanBeSetInNewSlot(const LevelDesign& design, const SlotSettings& slot) const = 0;
};
