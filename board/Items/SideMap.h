#pragma once

#include "engine/runtime/Ref.h"

#include "core/Assistants/GameCore/Side.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

class Slot;

/// A cell's other cells by side, in the order the sides were first added: replacing a value
/// keeps its place, a removed side that comes back goes to the end.
///
/// A side appears at most once and there are nine of them (the eight directions and `Null`),
/// so the entries are held in the map itself rather than on the heap: a board search reads a
/// cell's links together with the cell.
class SideMap {
public:
    using Side = Tavrik::GameCore::Side;
    using Entry = std::pair<Side, engine::Ref<Slot>>;

    /// The value of `side`; null when absent. Valid until the map changes.
    engine::Ref<Slot>* Find(Side side);
    const engine::Ref<Slot>* Find(Side side) const;
    bool Contains(Side side) const { return Find(side) != nullptr; }
    /// Adds `side` at the end, or replaces its value in place. Returns the stored value.
    /// Throws `std::length_error` for a tenth side, which only a value outside `Side` can be.
    engine::Ref<Slot>& Set(Side side, engine::Ref<Slot> value);
    /// False when the side was absent.
    bool Erase(Side side);
    void Clear() { count = 0; }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const Entry* begin() const { return entries.data(); }
    const Entry* end() const { return entries.data() + count; }

    /// Same entries in the same order.
    friend bool operator==(const SideMap& a, const SideMap& b);

    static constexpr std::size_t kCapacity = 9;
    static constexpr const char* kFull = "A cell has no more than nine sides";

private:
    std::uint8_t count = 0;
    std::array<Entry, kCapacity> entries{};
};
