#pragma once

#include "engine/runtime/TypeInfo.h"

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// The subclasses of one family (chip physics, reactions, tutorial actions) that the game
/// finds at run time, listed explicitly in one place and in the game's order:
///
///     const engine::SubclassTable<Reaction>& Reactions() {
///         static const engine::SubclassTable<Reaction> table{
///             engine::SubclassTable<Reaction>::Of<IceReaction>(),
///             engine::SubclassTable<Reaction>::Of<LavaReaction>("LavaReaction"),
///         };
///         return table;
///     }
template <class Base>
class SubclassTable {
public:
    struct Entry {
        std::string name;
        std::unique_ptr<Base> (*create)() = nullptr; // null for an abstract class
        const TypeInfo* type = nullptr;              // the registered record, when the class has one
    };

    /// `T` under the name given; the name is the class name the game looks up.
    template <class T>
    static Entry Of(std::string name) {
        static_assert(std::is_base_of_v<Base, T>, "a subclass table lists subclasses of its base");
        Entry e;
        e.name = std::move(name);
        if constexpr (!std::is_abstract_v<T>)
            e.create = [] { return std::unique_ptr<Base>(std::make_unique<T>()); };
        if constexpr (requires { T::StaticType(); })
            e.type = &T::StaticType();
        return e;
    }
    /// `T` under its registered name, or, for a plain class, its C++ name without namespaces.
    template <class T>
    static Entry Of() {
        if constexpr (requires { T::StaticType(); })
            return Of<T>(T::StaticType().GetName());
        else
            return Of<T>(UnqualifiedName(detail::DemangledName(typeid(T))));
    }

    /// Throws std::logic_error when two entries share a name.
    SubclassTable(std::initializer_list<Entry> list) {
        for (const Entry& e : list) {
            if (Find(e.name))
                throw std::logic_error("The subclass '" + e.name + "' is listed twice.");
            entries.push_back(e);
        }
    }

    /// In the game's order.
    const std::vector<Entry>& Entries() const { return entries; }
    std::size_t Size() const { return entries.size(); }

    /// The entry of the class named exactly `name`; null when none.
    const Entry* Find(std::string_view name) const {
        for (const Entry& e : entries)
            if (e.name == name)
                return &e;
        return nullptr;
    }
    /// Its position in the table; -1 when none.
    int IndexOf(std::string_view name) const {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    /// A new object of the class named `name`; null when there is none or it is abstract.
    std::unique_ptr<Base> Create(std::string_view name) const {
        const Entry* e = Find(name);
        return e && e->create ? e->create() : nullptr;
    }
    /// One new object of every class that can be made, in table order.
    std::vector<std::unique_ptr<Base>> CreateAll() const {
        std::vector<std::unique_ptr<Base>> out;
        for (const Entry& e : entries)
            if (e.create)
                out.push_back(e.create());
        return out;
    }

private:
    static std::string UnqualifiedName(const std::string& qualified) {
        const std::size_t colons = qualified.rfind("::");
        return colons == std::string::npos ? qualified : qualified.substr(colons + 2);
    }

    std::vector<Entry> entries;
};

} // namespace engine
