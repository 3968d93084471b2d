#pragma once

#include "engine/base/EnumTable.h"

#include <cstdint>

/// Chip colours. The physical colours are those below 100; level files store the number.
enum class ItemColor : std::int32_t {
    Red = 0,
    Green = 1,
    Blue = 2,
    Yellow = 3,
    Purple = 4,
    Orange = 5,
    Unknown = 100,   // a colour still to be chosen when the piece is made
    Uncolored = 101, // never part of a match
    Universal = 102, // matches every colour
};

inline constexpr engine::EnumName<ItemColor> kItemColorNames[] = {
    {ItemColor::Red, "Red"},         {ItemColor::Green, "Green"},         {ItemColor::Blue, "Blue"},
    {ItemColor::Yellow, "Yellow"},   {ItemColor::Purple, "Purple"},       {ItemColor::Orange, "Orange"},
    {ItemColor::Unknown, "Unknown"}, {ItemColor::Uncolored, "Uncolored"}, {ItemColor::Universal, "Universal"},
};
inline constexpr engine::EnumTable<ItemColor> kItemColorTable{"ItemColor", kItemColorNames};
constexpr const engine::EnumTable<ItemColor>& EnumTableOf(ItemColor) { return kItemColorTable; }
