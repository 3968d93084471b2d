#pragma once

#include <string_view>

/// The restaurant's physics layers, which the camera's ray casts test one at a time: renovation
/// items, the ground under the whole view, and the places characters walk to. They are named
/// once, when the program starts, before any scene or template is read, because the object
/// reader refuses a layer name the layer table does not know.
class RestaurantLayers {
public:
    static constexpr std::string_view BaseItemCollider = "BaseItemCollider";
    static constexpr std::string_view GroundCollider = "GroundCollider";
    static constexpr std::string_view WalkTargetCollider = "WalkTargetCollider";
    static constexpr int BaseItemLayer = 8;
    static constexpr int GroundLayer = 9;
    static constexpr int WalkTargetLayer = 10;

    /// Names the three layers where they are still unnamed; safe to repeat.
    static void Register();
};
