#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

/// A table from lattice positions (cells or cell corners) to an index, for the mesh builders:
/// a dense array over the bounding box when the box is small next to the number of entries,
/// else an ordered map, so cells scattered far apart (or at the 32-bit limits) cost no more
/// than their number. Positions are 64-bit, so a neighbour of a cell at the limit never wraps.
class LatticeIndex {
public:
    /// Empties the table for positions inside [minX, maxX] x [minY, maxY] and about `count` entries.
    void Reset(std::int64_t minX, std::int64_t minY, std::int64_t maxX, std::int64_t maxY, std::size_t count);
    /// The index stored at (x, y); -1 when none (also outside the box).
    int Find(std::int64_t x, std::int64_t y) const;
    /// The entry at (x, y), -1 until set. (x, y) must lie inside the box.
    int& At(std::int64_t x, std::int64_t y);

private:
    std::size_t Offset(std::int64_t x, std::int64_t y) const {
        return static_cast<std::size_t>((y - y0) * width + (x - x0));
    }

    bool dense = true;
    std::int64_t x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<int> table;
    std::map<std::pair<std::int64_t, std::int64_t>, int> sparse;
};
