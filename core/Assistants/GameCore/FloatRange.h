#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace Tavrik::GameCore {

/// An inclusive float range; `min` and `max` are kept as given, so min may exceed max.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    constexpr FloatRange() = default;
    constexpr FloatRange(float minValue, float maxValue) : min(minValue), max(maxValue) {}
    /// A single value v converts to the range (v, v).
    constexpr FloatRange(float v) : min(v), max(v) {} // NOLINT(google-explicit-constructor)

    /// |max - min|.
    float interval() const;
    /// True when the smaller bound <= v <= the larger bound.
    bool IsInRange(float v) const;
    /// min + clamp(t, 0, 1) * (max - min).
    float Lerp(float t) const;

    /// "(min,max)" with each bound as the shortest decimal text that reads back as the same
    /// float, without exponent: "(0.5,2)".
    std::string ToString() const;
    /// The first "(min,max)" of unsigned decimal numbers (point as decimal mark, ".5"
    /// allowed) found in raw; no sign and no white space are accepted. Throws
    /// std::invalid_argument with the kit's format message when there is none,
    /// std::out_of_range when a number is too large for a float.
    static FloatRange Parse(std::string_view raw);

    friend bool operator==(const FloatRange&, const FloatRange&) = default;
};

std::ostream& operator<<(std::ostream& out, const FloatRange& value);

} // namespace Tavrik::GameCore
