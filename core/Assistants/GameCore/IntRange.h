#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <string>
#include <string_view>

namespace Tavrik::GameCore {

/// An inclusive integer range. `min` and `max` are kept as given, so min may exceed max;
/// `Min()`/`Max()` give the ordered bounds.
struct IntRange {
    std::int32_t min = 0;
    std::int32_t max = 0;

    constexpr IntRange() = default;
    constexpr IntRange(std::int32_t minValue, std::int32_t maxValue) : min(minValue), max(maxValue) {}
    /// A single value n converts to the range (n, n).
    constexpr IntRange(std::int32_t n) : min(n), max(n) {} // NOLINT(google-explicit-constructor)

    constexpr std::int32_t Min() const { return min < max ? min : max; }
    constexpr std::int32_t Max() const { return min < max ? max : min; }
    /// |max - min|.
    std::int32_t interval() const;
    /// interval + 1: how many values the range holds.
    std::int32_t count() const;

    /// True when Min() <= v <= Max().
    bool IsInRange(std::int32_t v) const;
    /// min + clamp(t, 0, 1) * (max - min) in single precision, rounded to the nearest
    /// integer with halves to the even neighbour.
    std::int32_t Lerp(float t) const;

    /// "(min,max)" as stored, no blank: "(2,5)".
    std::string ToString() const;
    /// The first "(min,max)" of unsigned decimal numbers found in raw; no sign and no white
    /// space are accepted. Throws std::invalid_argument with the kit's format message when
    /// there is none, std::out_of_range when a number does not fit 32 bits.
    static IntRange Parse(std::string_view raw);

    /// Walks Min(), Min() + 1, ..., Max().
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::int32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::int32_t*;
        using reference = std::int32_t;

        constexpr explicit Iterator(std::int64_t value) : current(value) {}
        constexpr std::int32_t operator*() const { return static_cast<std::int32_t>(current); }
        constexpr Iterator& operator++() {
            ++current;
            return *this;
        }
        constexpr Iterator operator++(int) {
            Iterator before = *this;
            ++current;
            return before;
        }
        friend constexpr bool operator==(const Iterator&, const Iterator&) = default;

    private:
        std::int64_t current; // 64 bits so a range ending at the largest int still ends
    };

    constexpr Iterator begin() const { return Iterator(Min()); }
    constexpr Iterator end() const { return Iterator(static_cast<std::int64_t>(Max()) + 1); }

    friend bool operator==(const IntRange&, const IntRange&) = default;
};

std::ostream& operator<<(std::ostream& out, const IntRange& value);

} // namespace Tavrik::GameCore
