#pragma once

#include "engine/runtime/Ref.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// The live members of one kind (enabled colliders, say), in the order they were enabled,
/// each with its enabling stamp so that later-enabled members can win ties. Holds `Ref`s, so
/// a destroyed member reads null and is skipped until its entry is swept.
template <class T>
class EnabledRegistry {
public:
    struct Entry {
        Ref<T> item;
        std::uint64_t enabledAt;
    };

    /// Adds `item` at the end (a member already listed moves to the end).
    void Add(T& item) {
        Remove(item);
        entries.push_back({Ref<T>(item), nextStamp++});
        ++version;
    }

    /// Removes `item`, and the entries of destroyed members with it.
    void Remove(T& item) {
        const ObjectHandle handle = item.GetHandle();
        entries.erase(
            std::remove_if(entries.begin(), entries.end(),
                           [handle](const Entry& e) { return e.item.GetHandle() == handle || !e.item.IsValid(); }),
            entries.end());
        ++version;
    }

    std::size_t LiveCount() const {
        std::size_t n = 0;
        for (const Entry& e : entries)
            if (e.item.IsValid())
                ++n;
        return n;
    }

    const std::vector<Entry>& Entries() const { return entries; }
    /// Moves on with every `Add` and `Remove`: what was derived from the entries is current
    /// while it reads the same.
    std::uint64_t Version() const { return version; }

private:
    std::vector<Entry> entries;
    std::uint64_t nextStamp = 1;
    std::uint64_t version = 0;
};

} // namespace engine
