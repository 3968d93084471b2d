#pragma once

#include "board/ItemColor.h"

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
    /// Writes "color" as the colour's number.
    static void Write(pugi::xml_node& element, ItemColor color);
    /// Reads "color" back into the entry's "color" parameter; an absent or unreadable attribute
    /// leaves the parameter alone.
    static void Read(const pugi::xml_node& element, SlotContent& entry);
};
