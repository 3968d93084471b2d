#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

/// The automation driver's view of the field camera, read from the current state on every call.
class CameraDumps {
public:
    /// `dump camera`: {"position", "orthographicSize", "animate", "targetPosition", "targetSize",
    /// "ExtraFix", "fieldArea": {"position", "size", "screen_size"} or null, "edges": {"top",
    /// "bottom" (local y of the edges), "active"} or null}. The camera's own fields are null
    /// without a field camera.
    static nlohmann::ordered_json DumpCamera();
    /// "moving" while the field camera runs a show or hide movement, else "still".
    static std::string State();
};
