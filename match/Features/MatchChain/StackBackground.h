#pragma once

#include "engine/base/Math.h"

#include <optional>

/// Where the chain rule sends the tint of the screen's colour background
/// (`ColoredBackground::main`). The last request is kept either way, so the driver can show it
/// when the scene has no colour background.
class StackBackground {
public:
    /// The last request: a display colour with a fill in 0..1, or none once emptied.
    struct Request {
        engine::Color color = engine::Color::White();
        float power = 0.0f;
    };

    /// Passes the request on to the colour background when there is one; records it either way.
    static void SetTargetColor(engine::Color color, float power);
    static void SetEmpty();
    static const std::optional<Request>& last() { return lastRequest; }
    /// Whether the scene has a colour background to tint.
    static bool installed();

private:
    inline static std::optional<Request> lastRequest;
};
