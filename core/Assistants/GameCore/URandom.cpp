#include "core/Assistants/GameCore/URandom.h"

#include "engine/base/Random.h"

#include "core/Assistants/GameCore/WrappingInt.h"

#include <cmath>

namespace W = Tavrik::GameCore::WrappingInt;

URandom::URandom(std::int32_t seedValue) : seed(seedValue), last(seedValue) {}

URandom::URandom() : URandom(static_cast<std::int32_t>(engine::Random::NextUInt())) {}

URandom& URandom::main() {
    static URandom shared;
    return shared;
}

std::int32_t URandom::Step(std::int32_t x) { return W::Add(W::Mul(a, x), c) % m; }

std::int32_t URandom::Next() {
    last = Step(last);
    return last;
}

float URandom::Value(std::string_view key) {
    const std::int32_t x = key.empty() ? Next() : W::Add(seed, GetCode(key));
    // The product is formed in wrapping integers and only then taken as a float; the
    // remainder and the division are single precision. fmod is exact and keeps the
    // dividend's sign, and |remainder| <= m - 1, so the result stays below 1.
    const auto product = static_cast<float>(W::Add(W::Mul(a, x), c));
    const float remainder = std::fmod(product, static_cast<float>(m));
    return std::fabs(remainder) / static_cast<float>(m);
}

bool URandom::Chance(float probability, std::string_view key) { return Value(key) < probability; }

float URandom::Range(float min, float max, std::string_view key) {
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return lo + (hi - lo) * Value(key);
}

float URandom::Range(const Tavrik::GameCore::FloatRange& range, std::string_view key) {
    return Range(range.min, range.max, key);
}

std::int32_t URandom::Range(std::int32_t min, std::int32_t max, std::string_view key) {
    const std::int32_t lo = min < max ? min : max;
    const std::int32_t hi = min < max ? max : min;
    // The width is taken in 64 bits so (hi + 1 - lo) cannot wrap; the rest is single
    // precision. Bounds beyond 2^24 lose precision there, so the floor is kept in range.
    const auto width = static_cast<float>(static_cast<std::int64_t>(hi) + 1 - lo);
    const float value = static_cast<float>(lo) + width * Value(key);
    const double floored = std::floor(static_cast<double>(value));
    if (floored < lo)
        return lo;
    if (floored > hi)
        return hi;
    return static_cast<std::int32_t>(floored);
}

std::int32_t URandom::Range(const Tavrik::GameCore::IntRange& range, std::string_view key) {
    return Range(range.min, range.max, key);
}

std::int32_t URandom::Seed(std::string_view key) {
    const std::int32_t x = key.empty() ? Next() : W::Add(seed, GetCode(key));
    return Step(x);
}

URandom URandom::NewRandom(std::string_view key) { return URandom(Seed(key)); }

std::int32_t URandom::GetCode(std::string_view key) {
    // 32-bit FNV-1a over the key's bytes: the same number for the same text everywhere.
    std::uint32_t hash = 2166136261u;
    for (const char ch : key) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 16777619u;
    }
    const std::int32_t h = static_cast<std::int32_t>(hash) % 9651348;
    // The cube is single precision, multiplied left to right with plain IEEE operations
    // (no pow) so every platform rounds it the same way; the remainder is double precision.
    const auto f = static_cast<float>(h);
    const float cube = f * f * f;
    const double remainder = std::fmod(static_cast<double>(cube), 7645289.0);
    return static_cast<std::int32_t>(remainder);
}
