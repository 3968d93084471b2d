#pragma once

#include "engine/base/Math.h"

#include <cstdint>
#include <type_traits>

namespace engine {

/// The engine's one seedable random stream (the original engine's `Random`): xorshift128,
/// seeded as the original seeds it, so a seed gives the same draws on every run and machine
/// (the vector helpers use `std::cos`/`std::sin`/`std::pow`, so those repeat per C library).
/// Before any `InitState` the stream is seeded with `kDefaultSeed`; the app seeds it from `--seed`.
/// The kit's own `URandom` is separate. Not thread-safe (game thread only).
class Random {
public:
    /// The whole generator state (the original's `Random.state`), to save and restore a stream.
    struct State {
        std::uint32_t x = 0, y = 0, z = 0, w = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    static constexpr int kDefaultSeed = 0;

    /// Restarts the stream: x = seed, then each next word = 1812433253 * previous + 1.
    static void InitState(int seed);
    static State GetState();
    static void SetState(const State& state);

    /// The next raw 32-bit draw.
    static std::uint32_t NextUInt();

    /// In [0, 1], both ends included (23 random bits / (2^23 - 1)).
    static float value();

    /// In [min, max], both ends included: `t * min + (1 - t) * max` with t = value().
    /// Works the same when max < min.
    static float Range(float minInclusive, float maxInclusive);

    /// In [min, max) when min < max; min when they are equal; in (max, min] when max < min
    /// (the original's `min - draw % (min - max)`). Never overflows, for any two ints.
    static int Range(int minInclusive, int maxExclusive);

    /// Mixed or double arguments take the float overload, as C#'s overload resolution does.
    template <class A, class B,
              std::enable_if_t<std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
                                   (std::is_floating_point_v<A> || std::is_floating_point_v<B>)&&!(
                                       std::is_same_v<A, float> && std::is_same_v<B, float>),
                               int> = 0>
    static float Range(A minInclusive, B maxInclusive) {
        return Range(static_cast<float>(minInclusive), static_cast<float>(maxInclusive));
    }

    /// A point inside (or on) the unit sphere: `onUnitSphere() * value()^(1/3)`.
    static Vector3 insideUnitSphere();
    /// A point inside (or on) the unit circle: a unit direction times `sqrt(value())`.
    static Vector2 insideUnitCircle();
    /// A point on the unit sphere: z = Range(-1, 1), angle = Range(0, 2 pi).
    static Vector3 onUnitSphere();
};

} // namespace engine
