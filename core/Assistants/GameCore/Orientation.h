#pragma once

namespace Tavrik::GameCore {

/// A facing on the ground plane, a quarter turn apart.
enum class Orientation : int { Right = 0, Forward = 1, Left = 2, Backward = 3 };

/// The direction of a line of cells.
enum class OrientationLine : int { Horizontal = 0, Vertical = 1 };

} // namespace Tavrik::GameCore
