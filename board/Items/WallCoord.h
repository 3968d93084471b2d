#pragma once

#include "core/Assistants/GameCore/int2.h"

/// The key of one wall between two straight neighbours: the cell whose "v" (wall on its left)
/// or "h" (wall on its bottom) entry holds it. `exist` is false for a side with no wall place.
struct WallCoord {
    bool exist = false;
    Tavrik::GameCore::int2 coord;
    bool vert = false;

    friend bool operator==(const WallCoord&, const WallCoord&) = default;
};
