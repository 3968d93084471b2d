#pragma once

#include "engine/base/Math.h"

namespace engine {

/// An axis-aligned rectangle: position of its minimum corner and its size. In the
/// engine's screen API the minimum corner is the bottom-left (y up); the draw list uses
/// it with y down, where the minimum corner is the top-left.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float left, float bottom, float w, float h) : x(left), y(bottom), width(w), height(h) {}

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Minimum edges inclusive, maximum edges exclusive.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine
