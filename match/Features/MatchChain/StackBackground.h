#pragma once

#include "engine/base/Math.h"

#include <functional>
#include <optional>

/// Where the chain rule sends the tint of the screen's colour background. The colour
/// background widget installs its two calls here when it exists; without them the rule keeps
/// only the last request (and warns once).
class StackBackground {
public:
    /// The last request: a display colour with a fill in 0..1, or none once emptied.
    struct Request {
        engine::Color color = engine::Color::White();
        float power = 0.0f;
    };

    static std::function<void(engine::Color, float)> setTargetColor;
    static std::function<void()> setEmpty;

    /// Passes the request on; records it either way.
    static void SetTargetColor(engine::Color color, float power);
    static void SetEmpty();
    static const std::optional<Request>& last() { return lastRequest; }
    static bool installed() { return static_cast<bool>(setTargetColor) && static_cast<bool>(setEmpty); }

private:
    inline static std::optional<Request> lastRequest;
};
