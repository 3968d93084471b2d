#pragma once

#include "engine/base/Math.h"

#include "core/Assistants/GameCore/Side.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Tavrik::GameCore {

/// An integer grid coordinate. x grows to the right and y upward. Arithmetic wraps
/// around on 32-bit overflow.
struct int2 {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr int2() = default;
    constexpr int2(std::int32_t xValue, std::int32_t yValue) : x(xValue), y(yValue) {}

    static const int2 zero;
    static const int2 right;
    static const int2 up;
    static const int2 left;
    static const int2 down;
    static const int2 one;

    /// True when min_x <= x <= max_x and min_y <= y <= max_y.
    bool IsItHit(std::int32_t min_x, std::int32_t min_y, std::int32_t max_x, std::int32_t max_y) const;
    /// |x - d.x| + |y - d.y|: steps through the four straight sides.
    std::int32_t FourSideDistanceTo(const int2& d) const;
    /// max(|x - d.x|, |y - d.y|): steps through all eight sides.
    std::int32_t EightSideDistanceTo(const int2& d) const;
    /// The coordinate (y, x).
    int2 XtoY() const { return {y, x}; }
    int2 GetClone() const { return *this; }

    explicit operator engine::Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    /// "(x, y)", for example "(3, -2)"; level files store coordinates in this form.
    std::string ToString() const;
    /// The first "(x, y)" found in raw (white space allowed only after the comma; text
    /// around it ignored). Throws std::invalid_argument with the kit's format message when
    /// there is none, std::out_of_range when a number does not fit 32 bits.
    static int2 Parse(std::string_view raw);

    friend bool operator==(const int2&, const int2&) = default;
};

inline constexpr int2 int2::zero{0, 0};
inline constexpr int2 int2::right{1, 0};
inline constexpr int2 int2::up{0, 1};
inline constexpr int2 int2::left{-1, 0};
inline constexpr int2 int2::down{0, -1};
inline constexpr int2 int2::one{1, 1};

int2 operator+(const int2& a, const int2& b);
int2 operator-(const int2& a, const int2& b);
int2 operator*(const int2& a, std::int32_t n);
int2 operator*(std::int32_t n, const int2& a);
/// a moved one step towards side; `Null` leaves it in place.
int2 operator+(const int2& a, Side side);
/// a moved one step away from side.
int2 operator-(const int2& a, Side side);

std::ostream& operator<<(std::ostream& out, const int2& value);

} // namespace Tavrik::GameCore

template <>
struct std::hash<Tavrik::GameCore::int2> {
    std::size_t operator()(const Tavrik::GameCore::int2& v) const noexcept {
        const auto ux = static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.x));
        const auto uy = static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.y));
        return std::hash<std::uint64_t>{}((ux << 32) | uy);
    }
};
