#pragma once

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

} // namespace Tavrik::GameCore
