#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Static members of one type looked up by name (the original's reflection on a class's
/// statics), as an explicit table of getters. Each lookup reads the member's current value:
///
///     static const engine::StaticMembers<float> durations{
///         {"Walk", &CharacterDurations::Walk},                 // a static variable
///         {"Run", [] { return CharacterDurations::Run(); }},   // or any getter
///     };
///     float d = durations.Get(name, 4.0f);
template <class T>
class StaticMembers {
public:
    struct Entry {
        Entry(std::string memberName, const T* variable)
            : name(std::move(memberName)), get([variable] { return *variable; }) {}
        Entry(std::string memberName, std::function<T()> getter)
            : name(std::move(memberName)), get(std::move(getter)) {}

        std::string name;
        std::function<T()> get;
    };

    /// Throws std::logic_error when two entries share a name.
    StaticMembers(std::initializer_list<Entry> list) {
        for (const Entry& e : list) {
            if (Has(e.name))
                throw std::logic_error("The static member '" + e.name + "' is listed twice.");
            entries.push_back(e);
        }
    }

    /// The current value of the member named exactly `name`; none when there is no such member.
    std::optional<T> Find(std::string_view name) const {
        for (const Entry& e : entries)
            if (e.name == name)
                return e.get();
        return std::nullopt;
    }
    /// The current value, or `fallback` when there is no such member.
    T Get(std::string_view name, T fallback) const {
        std::optional<T> v = Find(name);
        return v ? std::move(*v) : std::move(fallback);
    }
    bool Has(std::string_view name) const {
        for (const Entry& e : entries)
            if (e.name == name)
                return true;
        return false;
    }
    /// Member names in table order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        out.reserve(entries.size());
        for (const Entry& e : entries)
            out.push_back(e.name);
        return out;
    }

private:
    std::vector<Entry> entries;
};

} // namespace engine
