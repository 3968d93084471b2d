/*
 * Works out the edges of a grid rectangle and answers cell questions from them. The right and
 * upper edges are derived from position and size and are inclusive, and the inclusion, overlap and
 * listing code all compare against them.
 */
#include "core/Assistants/GameCore/area.h"

#include "core/Assistants/GameCore/WrappingInt.h"

#include <algorithm>
#include <ostream>

namespace Tavrik::GameCore {

namespace W = WrappingInt;

// The last column inside the area: position.x 2 and size.x 3 cover columns 2, 3 and 4, so the
// result is 4. A width of 0 gives left() - 1, which is how the other methods recognise an empty
// area.
std::int32_t area::right() const { return W::Sub(W::Add(position.x, size.x), 1); }

std::int32_t area::up() const { return W::Sub(W::Add(position.y, size.y), 1); }

bool area::IsItInclude(const int2& point) const {
    return left() <= point.x && point.x <= right() && down() <= point.y && point.y <= up();
}

bool area::IsItInclude(const area& subarea) const {
    return left() <= subarea.left() && right() >= subarea.right() && down() <= subarea.down() && up() >= subarea.up();
}

// On each axis the shared span runs from the larger lower edge to the smaller upper edge. Columns
// 0 to 3 and 3 to 5 share column 3, so touching at one cell counts.
bool area::IsItIntersect(const area& subarea) const {
    return std::max(left(), subarea.left()) <= std::min(right(), subarea.right()) &&
           std::max(down(), subarea.down()) <= std::min(up(), subarea.up());
}

std::vector<int2> area::GetPoints() const {
    std::vector<int2> points;
    const std::int32_t r = right();
    const std::int32_t u = up();
    // Must come before the reserve: a negative extent converted to size_t would request an
    // enormous capacity.
    if (r < left() || u < down())
        return points;
    points.reserve(static_cast<std::size_t>(r - left() + 1) * static_cast<std::size_t>(u - down() + 1));
    // 64-bit counters so an area that reaches the largest coordinate still ends.
    for (std::int64_t x = left(); x <= r; ++x) {
        for (std::int64_t y = down(); y <= u; ++y)
            points.emplace_back(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    }
    return points;
}

std::string area::ToString() const { return "position:" + position.ToString() + " size:" + size.ToString(); }

std::ostream& operator<<(std::ostream& out, const area& value) { return out << value.ToString(); }

} // namespace Tavrik::GameCore
