#pragma once

#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {

/// One named value of an enumeration.
template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

/// The names of an enumeration's values, in declaration order, defined once per enum:
///
///     inline constexpr engine::EnumName<Side> kSideNames[] = {{Side::Right, "Right"}, ...};
///     inline constexpr engine::EnumTable<Side> kSideTable{"Side", kSideNames};
///
/// A value without a name reads and writes as its decimal number, as the original's enums do.
/// The table only views the array it was made from.
template <class E>
class EnumTable {
    static_assert(std::is_enum_v<E>, "EnumTable is for enumerations");

public:
    using Underlying = std::underlying_type_t<E>;

    template <std::size_t N>
    constexpr EnumTable(std::string_view typeName, const EnumName<E> (&names)[N]) noexcept
        : type(typeName), entries(names, N) {}

    /// The enumeration's name, for error text.
    constexpr std::string_view TypeName() const { return type; }
    constexpr std::span<const EnumName<E>> Entries() const { return entries; }

    /// The first name of `value` in table order; none when it has no name.
    constexpr std::optional<std::string_view> Name(E value) const {
        for (const EnumName<E>& entry : entries)
            if (entry.value == value)
                return entry.name;
        return std::nullopt;
    }

    /// The name of `value`, or its decimal number when it has none.
    std::string ToString(E value) const {
        if (const auto name = Name(value))
            return std::string(*name);
        char buffer[24];
        const auto number = static_cast<Underlying>(value);
        std::to_chars_result r{};
        if constexpr (std::is_signed_v<Underlying>)
            r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number));
        else
            r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned long long>(number));
        return std::string(buffer, r.ptr);
    }

    /// The value of an exact name (case and spaces count), else of decimal text ("-1", "7":
    /// digits with an optional '-', within the underlying type, named or not); none otherwise.
    std::optional<E> Parse(std::string_view text) const {
        for (const EnumName<E>& entry : entries)
            if (entry.name == text)
                return entry.value;
        if (text.empty())
            return std::nullopt;
        const char* first = text.data();
        const char* last = first + text.size();
        if constexpr (std::is_signed_v<Underlying>) {
            long long number = 0;
            const auto r = std::from_chars(first, last, number);
            if (r.ec != std::errc() || r.ptr != last || number < static_cast<long long>(Lowest()) ||
                number > static_cast<long long>(Highest()))
                return std::nullopt;
            return static_cast<E>(static_cast<Underlying>(number));
        } else {
            unsigned long long number = 0;
            const auto r = std::from_chars(first, last, number);
            if (r.ec != std::errc() || r.ptr != last || number > static_cast<unsigned long long>(Highest()))
                return std::nullopt;
            return static_cast<E>(static_cast<Underlying>(number));
        }
    }

private:
    static constexpr Underlying Lowest() { return std::numeric_limits<Underlying>::lowest(); }
    static constexpr Underlying Highest() { return std::numeric_limits<Underlying>::max(); }

    std::string_view type;
    std::span<const EnumName<E>> entries;
};

} // namespace engine
