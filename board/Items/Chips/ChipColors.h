#pragma once

#include "board/ItemColor.h"

#include <optional>

namespace pugi {
class xml_node;
} // namespace pugi

class ISlotContent;
class SlotContent;

/// The colour handling the coloured plain chips share.
class ChipColors {
public:
    /// Repaints `chip` with a colour drawn uniformly from the session's mask when its colour is
    /// still `Unknown`; any other colour stays.
    static void PaintUnknownFromMask(ISlotContent& chip, ItemColor current);
    /// Repaints `chip` with `current` when that is a physical colour, else with a colour drawn
    /// uniformly from the session's mask (nothing when the mask is empty).
    static void PaintPhysicalOrFromMask(ISlotContent& chip, ItemColor current);
    /// A colour drawn uniformly from the session's mask; none when the mask is empty.
    static std::optional<ItemColor> DrawFromMask();
    /// Writes "color" as the colour's number.
    static void Write(pugi::xml_node& element, ItemColor color);
    /// Reads "color" back into the entry's "color" parameter; an absent or unreadable attribute
    /// leaves the parameter alone.
    static void Read(const pugi::xml_node& element, SlotContent& entry);
};
