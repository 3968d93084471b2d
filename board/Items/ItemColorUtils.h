#pragma once

#include "board/ItemColor.h"

#include <array>

/// Tests on piece colours.
class ItemColorUtils {
public:
    /// Every colour in declaration order.
    static constexpr std::array<ItemColor, 9> allColors{ItemColor::Red,     ItemColor::Green,     ItemColor::Blue,
                                                        ItemColor::Yellow,  ItemColor::Purple,    ItemColor::Orange,
                                                        ItemColor::Unknown, ItemColor::Uncolored, ItemColor::Universal};
    /// The colours below 100, the ones a chip can show.
    static constexpr std::array<ItemColor, 6> physiscalColors{ItemColor::Red,    ItemColor::Green,  ItemColor::Blue,
                                                              ItemColor::Yellow, ItemColor::Purple, ItemColor::Orange};

    static constexpr bool IsPhysicalColor(ItemColor c) { return static_cast<int>(c) < 100; }
    static constexpr bool IsUnknown(ItemColor c) { return c == ItemColor::Unknown; }
    static constexpr bool IsUniversalColor(ItemColor c) { return c == ItemColor::Universal; }
    /// Physical or `Unknown`: a colour a piece can be painted with.
    static constexpr bool IsColored(ItemColor c) { return IsPhysicalColor(c) || IsUnknown(c); }
    /// Physical or `Universal`: a colour that takes part in matches.
    static constexpr bool IsMatchableColor(ItemColor c) { return IsPhysicalColor(c) || IsUniversalColor(c); }
    /// Both matchable, and equal or either `Universal`.
    static constexpr bool IsMatchWith(ItemColor a, ItemColor b) {
        return IsMatchableColor(a) && IsMatchableColor(b) && (a == b || IsUniversalColor(a) || IsUniversalColor(b));
    }
};
