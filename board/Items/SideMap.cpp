/*
 * Implements a small insertion-ordered map over a fixed array, where the first `count` entries are
 * the live ones. Lookups scan those entries in turn, and Set and Erase keep them contiguous and in
 * order.
 */
#include "board/Items/SideMap.h"

#include "board/Items/Slot.h"

#include <algorithm>
#include <stdexcept>

engine::Ref<Slot>* SideMap::Find(Side side) {
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].first == side)
            return &entries[i].second;
    return nullptr;
}

const engine::Ref<Slot>* SideMap::Find(Side side) const {
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].first == side)
            return &entries[i].second;
    return nullptr;
}

engine::Ref<Slot>& SideMap::Set(Side side, engine::Ref<Slot> value) {
    if (engine::Ref<Slot>* known = Find(side))
        return *known = value;
    // Tested only after the lookup, so a full map still takes a new value for a side it already
    // has.
    if (count == kCapacity)
        throw std::length_error(kFull);
    entries[count] = {side, value};
    return entries[count++].second;
}

bool SideMap::Erase(Side side) {
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].first == side) {
            // Closes the gap without reordering: erasing B from [A, B, C] moves C down to give [A,
            // C].
            std::move(entries.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      entries.begin() + static_cast<std::ptrdiff_t>(count),
                      entries.begin() + static_cast<std::ptrdiff_t>(i));
            --count;
            entries[count] = {};
            return true;
        }
    return false;
}

bool operator==(const SideMap& a, const SideMap& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
