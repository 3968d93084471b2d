#pragma once

#include "core/Assistants/GameCore/int2.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Tavrik::GameCore {

/// A rectangle of grid cells: its lower-left cell and its size in cells. An area of zero
/// or negative size holds no cells.
struct area {
    int2 position;
    int2 size = int2::one;

    constexpr area() = default;
    constexpr explicit area(const int2& positionValue) : position(positionValue) {}
    constexpr area(const int2& positionValue, const int2& sizeValue) : position(positionValue), size(sizeValue) {}

    std::int32_t left() const { return position.x; }
    std::int32_t down() const { return position.y; }
    std::int32_t right() const;
    std::int32_t up() const;
    std::int32_t width() const { return size.x; }
    std::int32_t height() const { return size.y; }

    /// True when the cell lies inside the area.
    bool IsItInclude(const int2& point) const;
    /// True when subarea lies entirely inside the area.
    bool IsItInclude(const area& subarea) const;
    /// True when the two areas share at least one cell.
    bool IsItIntersect(const area& subarea) const;
    /// Every cell, column by column: x from left to right, and y from down to up within a column.
    std::vector<int2> GetPoints() const;
    area GetClone() const { return *this; }

    /// "position:(x, y) size:(w, h)".
    std::string ToString() const;

    friend bool operator==(const area&, const area&) = default;
};

std::ostream& operator<<(std::ostream& out, const area& value);

} // namespace Tavrik::GameCore
