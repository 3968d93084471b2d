#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace detail {

// Where the `I` of an object sits, relative to the `T` the object is reached through, per
// dynamic type; `kNone` when that type has no (unambiguous, public) `I`.
template <class I, class T>
struct InterfaceOffsets {
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    const std::type_info* lastType = nullptr;
    std::ptrdiff_t lastOffset = kNone;
    std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
};

} // namespace detail

/// `dynamic_cast<I*>(object)` for paths that ask it every frame (layout walks over every
/// component). Whether a dynamic type has an `I`, and where it sits in the object, depends on
/// that type alone, so `dynamic_cast` runs once per dynamic type (and per thread) and later
/// calls read the answer from a table. The result is the one `dynamic_cast` gives, null for a
/// null `object`. `I` may be const-qualified when `T` is.
template <class I, class T>
I* InterfaceCast(T* object) {
    static_assert(std::is_polymorphic_v<T>, "InterfaceCast needs a polymorphic source type");
    static_assert(std::is_const_v<I> || !std::is_const_v<T>, "InterfaceCast would cast const away");
    if (!object)
        return nullptr;
    using Offsets = detail::InterfaceOffsets<std::remove_cv_t<I>, std::remove_cv_t<T>>;
    thread_local Offsets table;
    const std::type_info* type = &typeid(*object);
    std::ptrdiff_t offset = Offsets::kNone;
    if (type == table.lastType) {
        offset = table.lastOffset;
    } else {
        const auto it = table.offsets.find(type);
        if (it != table.offsets.end()) {
            offset = it->second;
        } else {
            const auto* found = dynamic_cast<const std::remove_cv_t<I>*>(object);
            if (found)
                offset = reinterpret_cast<const char*>(found) - reinterpret_cast<const char*>(object);
            table.offsets.emplace(type, offset);
        }
        table.lastType = type;
        table.lastOffset = offset;
    }
    if (offset == Offsets::kNone)
        return nullptr;
    using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
    return reinterpret_cast<I*>(reinterpret_cast<Byte*>(object) + offset);
}

} // namespace engine
