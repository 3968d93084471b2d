#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

/// A map that keeps its keys in the order they were first added, as the saved files list them.
/// Replacing a value keeps its place; a removed key that comes back goes to the end.
/// Lookups go through a hash index, so large maps (a thousand level records) stay cheap.
template <class K, class V, class Hash = std::hash<K>>
class InsertionOrderedMap {
public:
    using Entry = std::pair<K, V>;

    /// The value of `key`; null when absent. Valid until the map changes.
    V* Find(const K& key) {
        const auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    const V* Find(const K& key) const {
        const auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    bool Contains(const K& key) const { return index.count(key) != 0; }

    /// Adds `key` at the end, or replaces its value in place. Returns the stored value.
    V& Set(const K& key, V value) {
        const auto it = index.find(key);
        if (it != index.end())
            return entries[it->second].second = std::move(value);
        index.emplace(key, entries.size());
        entries.emplace_back(key, std::move(value));
        return entries.back().second;
    }

    /// False when the key was absent.
    bool Erase(const K& key) {
        const auto it = index.find(key);
        if (it == index.end())
            return false;
        const std::size_t at = it->second;
        index.erase(it);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [k, position] : index)
            if (position > at)
                --position;
        return true;
    }

    void Clear() {
        entries.clear();
        index.clear();
    }

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries.end(); }

    /// Same entries in the same order.
    friend bool operator==(const InsertionOrderedMap& a, const InsertionOrderedMap& b) {
        return a.entries == b.entries;
    }

private:
    std::vector<Entry> entries;
    std::unordered_map<K, std::size_t, Hash> index; // key -> position in entries
};
