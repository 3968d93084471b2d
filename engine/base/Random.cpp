/*
 * Produces random numbers from one state shared by the whole program. Each draw goes through
 * NextUInt and moves that state on, so results depend on the order and number of earlier calls,
 * and adding a draw shifts all later ones until the state is set again.
 */
#include "engine/base/Random.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

Random::State Seeded(int seed) {
    Random::State s;
    s.x = static_cast<std::uint32_t>(seed);
    // The added 1 makes y equal 1 when x is 0, so a seed cannot give the all-zero state, from
    // which xorshift would yield only zeros.
    s.y = 1812433253u * s.x + 1u;
    s.z = 1812433253u * s.y + 1u;
    s.w = 1812433253u * s.z + 1u;
    return s;
}

Random::State& Stream() {
    static Random::State state = Seeded(Random::kDefaultSeed);
    return state;
}

} // namespace

void Random::InitState(int seed) { Stream() = Seeded(seed); }

Random::State Random::GetState() { return Stream(); }

void Random::SetState(const State& state) { Stream() = state; }

std::uint32_t Random::NextUInt() {
    State& s = Stream();
    const std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

float Random::value() { return static_cast<float>(NextUInt() & 0x007FFFFFu) * (1.0f / 8388607.0f); }

float Random::Range(float minInclusive, float maxInclusive) {
    // A larger draw lands nearer the minimum: for -1 to 1, t = 0.25 gives 0.5.
    const float t = value();
    return t * minInclusive + (1.0f - t) * maxInclusive;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Unsigned arithmetic: the span of any two ints fits in 32 bits, and wrapping is defined.
    const auto lo = static_cast<std::uint32_t>(minInclusive);
    const auto hi = static_cast<std::uint32_t>(maxExclusive);
    if (minInclusive < maxExclusive) {
        const std::uint32_t span = hi - lo;
        // For -2 to 3 the span is 5, so a draw of 7 adds 2 and gives 0.
        return static_cast<int>(lo + NextUInt() % span);
    }
    if (minInclusive > maxExclusive) {
        const std::uint32_t span = lo - hi;
        return static_cast<int>(lo - NextUInt() % span);
    }
    // Equal bounds use no draw and leave the stream where it was.
    return minInclusive;
}

Vector3 Random::onUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, kTwoPi);
    // Rounding could push 1 - z * z slightly below zero, and sqrt would then give NaN.
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::insideUnitSphere() {
    const Vector3 v = onUnitSphere();
    // The cube root spreads points evenly by volume: radius 0.5 holds an eighth of the ball, and a
    // value of 0.125 maps to it.
    return v * std::pow(value(), 1.0f / 3.0f);
}

Vector2 Random::insideUnitCircle() {
    const float a = Range(0.0f, kTwoPi);
    const Vector2 v{std::cos(a), std::sin(a)};
    return v * std::sqrt(value());
}

} // namespace engine
