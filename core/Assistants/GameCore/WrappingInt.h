#pragma once

#include <cstdint>

namespace Tavrik::GameCore::WrappingInt {

// 32-bit signed arithmetic that wraps around on overflow, as the kit's coordinates and
// its random generator are defined to behave. Plain signed overflow would be undefined.

constexpr std::int32_t Add(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y));
}

constexpr std::int32_t Sub(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(y));
}

constexpr std::int32_t Mul(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y));
}

/// |x|; the smallest value stays itself.
constexpr std::int32_t Abs(std::int32_t x) { return x < 0 ? Sub(0, x) : x; }

} // namespace Tavrik::GameCore::WrappingInt
