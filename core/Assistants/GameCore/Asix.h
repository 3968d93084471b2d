#pragma once

namespace Tavrik::GameCore {

/// A coordinate axis.
enum class Asix : int { X = 0, Y = 1, Z = 2 };

/// A coordinate plane, named by the two axes that span it.
enum class Asix2 : int { XY = 0, XZ = 1, YZ = 2 };

} // namespace Tavrik::GameCore
