#pragma once

#include "engine/base/EnumTable.h"

namespace Tavrik::GameCore {

/// The eight neighbour directions of a cell, counter-clockwise from the right. Straight
/// sides are the even values, slanted sides the odd ones. `Null` is no direction.
enum class Side : int {
    Null = -1,
    Right = 0,
    TopRight = 1,
    Top = 2,
    TopLeft = 3,
    Left = 4,
    BottomLeft = 5,
    Bottom = 6,
    BottomRight = 7,
};

inline constexpr engine::EnumName<Side> kSideNames[] = {
    {Side::Null, "Null"},
    {Side::Right, "Right"},
    {Side::TopRight, "TopRight"},
    {Side::Top, "Top"},
    {Side::TopLeft, "TopLeft"},
    {Side::Left, "Left"},
    {Side::BottomLeft, "BottomLeft"},
    {Side::Bottom, "Bottom"},
    {Side::BottomRight, "BottomRight"},
};
/// The side names, as level files and messages write them ("Top", "BottomLeft").
inline constexpr engine::EnumTable<Side> kSideTable{"Side", kSideNames};
constexpr const engine::EnumTable<Side>& EnumTableOf(Side) { return kSideTable; }

} // namespace Tavrik::GameCore
