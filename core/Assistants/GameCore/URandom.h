#pragma once

#include "core/Assistants/GameCore/FloatRange.h"
#include "core/Assistants/GameCore/IntRange.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

/// The kit's seeded pseudo-random generator, a linear congruential one for game variety.
/// Plain draws (empty key) advance a sequence; keyed draws map a text key to a value fixed
/// by the seed and leave the sequence alone, so the same key on the same seed gives the
/// same answer every time, on every run and device. All integer steps wrap around on
/// 32-bit overflow; the float steps are single precision.
class URandom {
public:
    /// One weighted outcome of `ValueByProbability`.
    template <class T>
    struct Event {
        T info{};
        float probability = 0.0f; // a weight, not a share of 1
    };

    static constexpr std::int32_t m = 325648;
    static constexpr std::int32_t c = 270312;
    static constexpr std::int32_t a = 123856;

    explicit URandom(std::int32_t seed);
    /// Seeded with a value drawn uniformly from all 32-bit values by the engine's generator.
    URandom();

    /// The shared generator. Made on first use, so its seed comes from the engine's stream
    /// after the application has seeded that stream.
    static URandom& main();

    std::int32_t GetSeed() const { return seed; }

    /// A float in [0, 1).
    float Value(std::string_view key = {});
    /// Value(key) < probability.
    bool Chance(float probability, std::string_view key = {});
    /// A float between the two bounds (given in either order).
    float Range(float min, float max, std::string_view key = {});
    float Range(const Tavrik::GameCore::FloatRange& range, std::string_view key = {});
    /// An integer between the two bounds (given in either order), both included.
    std::int32_t Range(std::int32_t min, std::int32_t max, std::string_view key = {});
    std::int32_t Range(const Tavrik::GameCore::IntRange& range, std::string_view key = {});

    /// One of values, drawn with `Range(0, size - 1, key)`; T's default when values is empty.
    template <class Container>
    auto ValueRange(std::string_view key, const Container& values) {
        using T = typename Container::value_type;
        const auto count = static_cast<std::int32_t>(std::size(values));
        if (count == 0)
            return T{};
        auto it = std::begin(values);
        std::advance(it, Range(0, count - 1, key));
        return T(*it);
    }
    template <class T>
    T ValueRange(std::string_view key, std::initializer_list<T> values) {
        return ValueRange<std::initializer_list<T>>(key, values);
    }

    /// The info of the event that a draw over the summed weights lands on; T's default
    /// when the list is empty or no event is reached.
    template <class Container>
    auto ValueByProbability(const Container& events, std::string_view key = {}) {
        using T = decltype(std::begin(events)->info);
        float sum = 0.0f;
        for (const auto& e : events)
            sum += e.probability;
        float r = sum * Value(key);
        for (const auto& e : events) {
            r -= e.probability;
            if (r <= 0.0f)
                return T(e.info);
        }
        return T{};
    }

    /// A seed derived from the sequence (empty key: advances it) or from the key.
    std::int32_t Seed(std::string_view key = {});
    /// A generator seeded with `Seed(key)`.
    URandom NewRandom(std::string_view key = {});

    /// The number a key adds to the seed in keyed draws; stable for a text on every run.
    static std::int32_t GetCode(std::string_view key);

private:
    std::int32_t Next();                      // advances `last`, gives its new value
    static std::int32_t Step(std::int32_t x); // (a * x + c) mod m in wrapping 32-bit integers

    std::int32_t seed;
    std::int32_t last; // the sequence state, starts at seed
};
