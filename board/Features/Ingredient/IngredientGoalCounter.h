#pragma once

#include "board/IngredientId.h"

#include <string>
#include <string_view>
#include <vector>

/// The ingredients goal's table of kinds still wanted, class-wide: the goal fills it when a
/// level starts, the ingredient pieces and the session read it. Keys are "ingredient_1",
/// "ingredient_2", ... in the order of the level's entries; the last level's entries stay
/// readable after the level ends.
class IngredientGoalCounter {
public:
    struct Entry {
        std::string key;
        IngredientId kind = IngredientId::None;
        int remaining = 0;
    };

    /// Every entry, in table order.
    static const std::vector<Entry>& Entries() { return entries; }
    static void Clear() { entries.clear(); }
    /// Sets the entry of `key`; an existing key keeps its place and takes the new values.
    static void Set(const std::string& key, IngredientId kind, int remaining);
    /// The first entry of `kind`; null when none has it. Valid until the table changes.
    static Entry* FirstOf(IngredientId kind);
    /// The entry of `key`; null when there is none. Valid until the table changes.
    static Entry* Find(std::string_view key);
    /// The first entry with a remainder above 0; null when there is none.
    static const Entry* FirstOpen();

private:
    static inline std::vector<Entry> entries;
};
