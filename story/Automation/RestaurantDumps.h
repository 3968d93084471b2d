#pragma once

#include "engine/base/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

class CharacterController;

/// The automation driver's views of the restaurant camera and the characters, read from the
/// current state on every call.
class RestaurantDumps {
public:
    /// `dump restaurant-camera`: {"size", "position", "rotation" (Euler degrees), "screenRatio",
    /// "isZooming", "isMovingToPoint", "panning", "panVelocity", "bound" ({"topLeft",
    /// "bottomRight"} or null)}; null fields when the scene has no camera manager.
    static nlohmann::ordered_json DumpCamera();
    /// `dump characters`: {"count", "characters": [...]}, one entry per live character in scene order.
    static nlohmann::ordered_json DumpCharacters();
    /// The live character on the object named exactly `name`; null when none.
    static CharacterController* FindCharacter(const std::string& name);
    /// The character's centre on the screen in script pixels (top-left origin); none without a
    /// main camera.
    static std::optional<engine::Vector2> ScreenPointOf(const CharacterController& character);
};
