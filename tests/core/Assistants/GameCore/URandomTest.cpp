#include "core/Assistants/GameCore/URandom.h"

#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

// Expected values below were worked out by hand from the generator's definition:
// m = 325648, c = 270312, a = 123856, 32-bit wrapping integers, single-precision remainder.

TEST(URandomTest, PlainSequenceMatchesTheHandComputedSteps) {
    URandom random(1);
    // last = (a + c) mod m = 68520; a * 68520 + c wraps to -103051160, exact as a float;
    // its remainder is -146392.
    EXPECT_EQ(random.Value(), 146392.0f / 325648.0f);
    // last = -146392; a * last + c wraps to -951388056, which rounds to -951388032 as a
    // float, so the float remainder is -170224 where the integer one would be -170248.
    EXPECT_EQ(random.Value(), 170224.0f / 325648.0f);
    // last = -170248; a * last + c = 388870504, a float 388870496; remainder 46784.
    EXPECT_EQ(random.Value(), 46784.0f / 325648.0f);
}

TEST(URandomTest, KeyedDrawsMatchTheHandComputedCode) {
    // FNV-1a("a") = 0xE40C292C = -468965076; mod 9651348 = -5700372; cubed in single
    // precision and reduced by 7645289 that is -2383130.
    EXPECT_EQ(URandom::GetCode("a"), -2383130);
    EXPECT_EQ(URandom::GetCode("key"), 6592931);
    EXPECT_EQ(URandom::GetCode(""), URandom::GetCode(std::string()));

    URandom random(1);
    // x = 1 + code = -2383129; a * x + c wraps to 1188188312 (float 1188188288); remainder 224384.
    EXPECT_EQ(random.Value("a"), 224384.0f / 325648.0f);
    EXPECT_EQ(random.Value("key"), 189264.0f / 325648.0f);
}

TEST(URandomTest, KeyedDrawsRepeatAndLeaveTheSequenceAlone) {
    URandom keyed(77);
    URandom plain(77);
    const float first = keyed.Value("bomb");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(keyed.Value("bomb"), first);
        EXPECT_EQ(keyed.Value(), plain.Value());
    }
    EXPECT_EQ(URandom(77).Value("bomb"), first);
    EXPECT_NE(URandom(78).Value("bomb"), first);
    EXPECT_EQ(keyed.Range(0, 9, "bomb"), URandom(77).Range(0, 9, "bomb"));
}

TEST(URandomTest, SeedAndNewRandom) {
    URandom random(1);
    // Seed("") advances the sequence once and gives the step after it: (a * 68520 + c) mod m.
    EXPECT_EQ(random.Seed(), -146392);
    URandom reference(1);
    reference.Value();
    EXPECT_EQ(random.Value(), reference.Value());

    EXPECT_EQ(URandom(1).NewRandom().GetSeed(), -146392);
    // Keyed: (a * (1 + code("a")) + c) mod m, an integer remainder.
    EXPECT_EQ(URandom(1).Seed("a"), 224408);
    URandom a(5);
    URandom b(5);
    EXPECT_EQ(a.NewRandom("level").Value(), b.NewRandom("level").Value());
}

TEST(URandomTest, ValueStaysInsideZeroToOne) {
    for (const int seed : {INT_MIN, -1, 0, 1, 325647, INT_MAX}) {
        SCOPED_TRACE(seed);
        URandom random(seed);
        for (int i = 0; i < 5000; ++i) {
            const float v = random.Value();
            ASSERT_GE(v, 0.0f);
            ASSERT_LT(v, 1.0f);
            const float k = random.Value("k" + std::to_string(i));
            ASSERT_GE(k, 0.0f);
            ASSERT_LT(k, 1.0f);
        }
    }
}

TEST(URandomTest, RangesIncludeBothBoundsInEitherOrder) {
    URandom random(7);
    // Pinned: floor(10 * Value) for the first five plain draws of seed 7.
    const std::vector<int> expected{2, 6, 0, 2, 7};
    for (const int e : expected)
        EXPECT_EQ(random.Range(0, 9), e);

    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        const int v = random.Range(5, 2);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        seen.insert(v);
        EXPECT_EQ(random.Range(3, 3, "k" + std::to_string(i)), 3);
        const int wide = random.Range(INT_MIN, INT_MAX);
        (void)wide; // any value is in range; this must simply not overflow
        const int high = random.Range(INT_MAX - 1, INT_MAX);
        ASSERT_GE(high, INT_MAX - 1);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(random.Range(Tavrik::GameCore::IntRange(4, 4)), 4);

    for (int i = 0; i < 100; ++i) {
        const float f = random.Range(2.0f, 1.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LT(f, 2.0f);
        const float r = random.Range(Tavrik::GameCore::FloatRange(-1.0f, 1.0f), "k");
        ASSERT_GE(r, -1.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(URandomTest, ChanceAndPicks) {
    URandom random(3);
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(random.Chance(0.0f));
        EXPECT_TRUE(random.Chance(1.0f));
    }

    using Event = URandom::Event<std::string>;
    EXPECT_EQ(random.ValueByProbability(std::vector<Event>{{"first", 0.0f}, {"second", 0.0f}}), "first");
    EXPECT_EQ(random.ValueByProbability(std::vector<Event>{}), "");
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(random.ValueByProbability(std::vector<Event>{{"a", 0.0f}, {"b", 2.0f}, {"c", 0.0f}}), "b");
    std::set<std::string> picked;
    for (int i = 0; i < 200; ++i)
        picked.insert(random.ValueByProbability(std::vector<Event>{{"a", 1.0f}, {"b", 1.0f}}));
    EXPECT_EQ(picked, (std::set<std::string>{"a", "b"}));

    EXPECT_EQ(random.ValueRange("key", std::vector<int>{}), 0);
    const int first = random.ValueRange("key", {10, 20, 30});
    EXPECT_EQ(random.ValueRange("key", std::vector<int>{10, 20, 30}), first);
}

TEST(URandomTest, UnseededGeneratorsDrawTheirSeedFromTheEngine) {
    engine::Random::InitState(21);
    const auto expected = static_cast<std::int32_t>(engine::Random::NextUInt());
    const auto second = static_cast<std::int32_t>(engine::Random::NextUInt());
    engine::Random::InitState(21);
    EXPECT_EQ(URandom().GetSeed(), expected);

    // The shared generator is made once, on first use, from the stream as it is then.
    URandom& shared = URandom::main();
    EXPECT_EQ(shared.GetSeed(), second);
    EXPECT_EQ(&URandom::main(), &shared);
}
