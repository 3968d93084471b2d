/*
 * Looks up and updates the class-wide goal table by linear search, where the first hit in
 * insertion order wins.
 */
#include "board/Features/Ingredient/IngredientGoalCounter.h"

void IngredientGoalCounter::Set(const std::string& key, IngredientId kind, int remaining) {
    // Overwriting in place keeps earlier Entry pointers valid; the append below may move the
    // storage and leave them dangling.
    if (Entry* existing = Find(key)) {
        existing->kind = kind;
        existing->remaining = remaining;
        return;
    }
    entries.push_back(Entry{key, kind, remaining});
}

IngredientGoalCounter::Entry* IngredientGoalCounter::FirstOf(IngredientId kind) {
    for (Entry& entry : entries)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

IngredientGoalCounter::Entry* IngredientGoalCounter::Find(std::string_view key) {
    for (Entry& entry : entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

const IngredientGoalCounter::Entry* IngredientGoalCounter::FirstOpen() {
    // With remainders 0, 2, 1 the second entry is returned.
    for (const Entry& entry : entries)
        if (entry.remaining > 0)
            return &entry;
    return nullptr;
}
