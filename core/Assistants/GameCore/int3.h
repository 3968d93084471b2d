#pragma once

#include "engine/base/Math.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Tavrik::GameCore {

/// An integer coordinate with three components. Arithmetic wraps around on 32-bit overflow.
struct int3 {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    constexpr int3() = default;
    constexpr int3(std::int32_t xValue, std::int32_t yValue, std::int32_t zValue) : x(xValue), y(yValue), z(zValue) {}

    static const int3 zero;
    static const int3 right;
    static const int3 up;
    static const int3 left;
    static const int3 down;
    static const int3 forward;
    static const int3 back;
    static const int3 one;

    /// True when each component lies within its inclusive bounds.
    bool IsItHit(std::int32_t min_x, std::int32_t min_y, std::int32_t min_z, std::int32_t max_x, std::int32_t max_y,
                 std::int32_t max_z) const;
    /// Sum of the component distances.
    std::int32_t FourSideDistanceTo(const int3& d) const;
    /// Largest component distance.
    std::int32_t EightSideDistanceTo(const int3& d) const;
    int3 GetClone() const { return *this; }

    explicit operator engine::Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    /// "(x, y, z)".
    std::string ToString() const;
    /// The first "(x, y, z)" found in raw (white space allowed only after the commas).
    /// Throws std::invalid_argument with the kit's format message when there is none,
    /// std::out_of_range when a number does not fit 32 bits.
    static int3 Parse(std::string_view raw);

    friend bool operator==(const int3&, const int3&) = default;
};

inline constexpr int3 int3::zero{0, 0, 0};
inline constexpr int3 int3::right{1, 0, 0};
inline constexpr int3 int3::up{0, 1, 0};
inline constexpr int3 int3::left{-1, 0, 0};
inline constexpr int3 int3::down{0, -1, 0};
inline constexpr int3 int3::forward{0, 0, 1};
inline constexpr int3 int3::back{0, 0, -1};
inline constexpr int3 int3::one{1, 1, 1};

int3 operator+(const int3& a, const int3& b);
int3 operator-(const int3& a, const int3& b);
int3 operator*(const int3& a, std::int32_t n);
int3 operator*(std::int32_t n, const int3& a);

std::ostream& operator<<(std::ostream& out, const int3& value);

} // namespace Tavrik::GameCore

template <>
struct std::hash<Tavrik::GameCore::int3> {
    std::size_t operator()(const Tavrik::GameCore::int3& v) const noexcept {
        std::size_t h = std::hash<std::int32_t>{}(v.x);
        h = h * 1000003u ^ std::hash<std::int32_t>{}(v.y);
        return h * 1000003u ^ std::hash<std::int32_t>{}(v.z);
    }
};
