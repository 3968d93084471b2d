#pragma once

#include "engine/base/Math.h"

#include <iosfwd>
#include <string>

namespace Tavrik::GameCore {

/// A colour as hue (a fraction of a full turn, 0 to 1), saturation, brightness and alpha.
struct HSBColor {
    float h = 0.0f;
    float s = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr HSBColor() = default;
    constexpr HSBColor(float hue, float saturation, float brightness, float alpha = 1.0f)
        : h(hue), s(saturation), b(brightness), a(alpha) {}
    explicit HSBColor(const engine::Color& colour);

    static HSBColor FromColor(const engine::Color& colour);
    /// Back to red, green and blue, each clamped to 0..1; a hue over a full turn gives black.
    engine::Color ToColor() const;
    /// Interpolates with t clamped to 0..1. The hue turns the short way round; a black or
    /// grey end takes the other end's hue.
    static HSBColor Lerp(const HSBColor& from, const HSBColor& to, float t);

    /// "H:<h> S:<s> B:<b>".
    std::string ToString() const;

    friend bool operator==(const HSBColor&, const HSBColor&) = default;
};

std::ostream& operator<<(std::ostream& out, const HSBColor& value);

} // namespace Tavrik::GameCore
