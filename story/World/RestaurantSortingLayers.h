#pragma once

#include <string_view>

/// The restaurant's own sorting layer: the floor draws behind "Default", whatever the distance
/// of its tiles, so the furniture, items and figures on the floor always cover it. Registered
/// once, when the program starts, so the world template can name it.
class RestaurantSortingLayers {
public:
    static constexpr std::string_view Floor = "Floor";

    /// Adds the layer behind every other one when it is missing; safe to repeat.
    static void Register();
};
