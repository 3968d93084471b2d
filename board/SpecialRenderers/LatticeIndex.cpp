/*
 * Keeps one int per lattice position, in a flat array or an ordered map: Reset picks the storage
 * from the box and the entry count and must run before At, and Find and At then follow that
 * choice.
 */
#include "board/SpecialRenderers/LatticeIndex.h"

void LatticeIndex::Reset(std::int64_t minX, std::int64_t minY, std::int64_t maxX, std::int64_t maxY,
                         std::size_t count) {
    x0 = minX;
    y0 = minY;
    width = maxX - minX + 1;
    height = maxY - minY + 1;
    sparse.clear();
    // Each side is checked first, so the product cannot overflow.
    const std::int64_t limit = 16 * static_cast<std::int64_t>(count) + 4096;
    // With 10 entries the limit is 4256: a 60 x 70 box (4200) is dense, a 70 x 70 box (4900) goes
    // to the map.
    dense = width <= limit && height <= limit && width * height <= limit;
    if (dense)
        table.assign(static_cast<std::size_t>(width * height), -1);
    else
        table.clear();
}

int LatticeIndex::Find(std::int64_t x, std::int64_t y) const {
    if (dense) {
        // Without this test a position past the right edge would read the next row: at width 5,
        // (x0 + 5, y0) has the offset of (x0, y0 + 1).
        if (x < x0 || y < y0 || x - x0 >= width || y - y0 >= height)
            return -1;
        return table[Offset(x, y)];
    }
    const auto it = sparse.find({x, y});
    return it == sparse.end() ? -1 : it->second;
}

int& LatticeIndex::At(std::int64_t x, std::int64_t y) {
    if (dense)
        return table[Offset(x, y)];
    return sparse.try_emplace({x, y}, -1).first->second;
}
