/*
 * Pins the random stream and the values derived from it. The generator is one shared static state,
 * so the tests seed or set it before drawing, and the order of draws matters. The raw stream is
 * compared with a small reference generator; floats, ranges and vectors are then checked for
 * bounds, end values and repeatability.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

using namespace engine;

namespace {

// An independent xorshift128 with the original's seeding, to pin the stream.
struct Reference {
    std::uint32_t x, y, z, w;
    // Each word is derived from the one before it. A zero word is followed by 1, so no seed gives
    // the all-zero state, from which the recurrence could never leave. Negative seeds wrap modulo
    // 2^32: -7 becomes 4294967289.
    explicit Reference(int seed) {
        x = static_cast<std::uint32_t>(seed);
        y = 1812433253u * x + 1u;
        z = 1812433253u * y + 1u;
        w = 1812433253u * z + 1u;
    }
    std::uint32_t Next() {
        // The oldest word must be mixed into t before the shift below overwrites it.
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

// Reseeds the shared stream and leaves it n draws further on, so equal arguments give equal
// results whatever ran before.
std::vector<float> Draw(int seed, int n) {
    Random::InitState(seed);
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Random::value());
    return v;
}

} // namespace

TEST(RandomTest, StreamIsXorshift128WithTheOriginalSeeding) {
    for (int seed : {0, 1, 42, -7, 2147483647}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        Reference ref(seed);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(Random::NextUInt(), ref.Next());
    }
}

TEST(RandomTest, SameSeedRepeatsAndOtherSeedsDiffer) {
    EXPECT_EQ(Draw(1234, 50), Draw(1234, 50));
    EXPECT_NE(Draw(1234, 50), Draw(1235, 50));
}

TEST(RandomTest, UnseededStreamStartsFromTheDefaultSeed) {
    // Needs a process in which nothing has drawn yet: the "threadsafe" style runs the
    // statement in a freshly started copy of the test binary (also under --gtest_filter=*).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports the comparison through its exit code, 0 for a match, and the state
    // in this process is not touched.
    EXPECT_EXIT(
        {
            const Random::State unseeded = Random::GetState();
            Random::InitState(Random::kDefaultSeed);
            std::exit(Random::GetState() == unseeded ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RandomTest, StateCanBeSavedAndRestored) {
    Random::InitState(99);
    // Moves the state away from the seed, so that restoring it differs from merely seeding again.
    Random::value();
    const Random::State saved = Random::GetState();
    const float a = Random::value();
    const int b = Random::Range(0, 1000);
    Random::SetState(saved);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST(RandomTest, ValueIsWithinZeroAndOneBothIncluded) {
    Random::InitState(7);
    // Even this many draws will rarely hit an exact end, at odds of about one in 8.4 million each,
    // so the next test builds states that do.
    for (int i = 0; i < 200000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, ValueReachesBothEnds) {
    // 23 random bits over 2^23 - 1: a draw of all zeros is 0, all ones is exactly 1.
    Random::SetState({0, 0, 0, 0});
    // Zero state produces zeros for ever, so a new state is set before the next check.
    EXPECT_EQ(Random::value(), 0.0f);
    // x = 0 and w = 0x7FFFF0 give a next draw of w ^ (w >> 19) = 0x7FFFFF.
    Random::SetState({0, 0, 0, 0x007FFFF0u});
    EXPECT_EQ(Random::value(), 1.0f);
}

TEST(RandomTest, IntRangeExcludesTheMaximum) {
    Random::InitState(3);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // Equality with the full set shows that the minimum can be drawn and that no value is missing;
    // 10000 draws over five values make a chance gap negligible.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(RandomTest, IntRangeEdgeCases) {
    Random::InitState(5);
    // An empty range returns its minimum instead of failing.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 5), 4);
    // max < min: values in (max, min].
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(Random::Range(3, 0));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // The widest span does not overflow.
    for (int i = 0; i < 1000; ++i) {
        // The span of 4294967295 does not fit in a signed int. Only the upper bound is checked,
        // since no int lies below INT32_MIN.
        const int v = Random::Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
    }
}

TEST(RandomTest, FloatRangeIsInclusive) {
    Random::InitState(11);
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    // Reversed bounds stay between them.
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Range(5.0f, 1.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 5.0f);
    }
}

TEST(RandomTest, FloatRangeHitsBothEnds) {
    // t = 1 gives min, t = 0 gives max.
    Random::InitState(0);
    const Random::State start = Random::GetState();
    Reference ref(0);
    const std::uint32_t raw = ref.Next();
    Random::SetState(start);
    // The low 23 bits become t in 0 to 1, and t weighs the minimum: t = 0.25 over 10 to 20 gives
    // 2.5 + 15 = 17.5. A larger draw therefore gives a smaller result.
    const float t = static_cast<float>(raw & 0x007FFFFFu) * (1.0f / 8388607.0f);
    EXPECT_EQ(Random::Range(10.0f, 20.0f), t * 10.0f + (1.0f - t) * 20.0f);
}

TEST(RandomTest, MixedArgumentsTakeTheFloatOverload) {
    Random::InitState(8);
    bool fractional = false;
    for (int i = 0; i < 100; ++i) {
        const float v = Random::Range(0, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // The int overload with bounds 0 and 1 could return only 0, so one fractional value proves
        // that the float overload was chosen.
        fractional = fractional || (v != 0.0f && v != 1.0f);
        const float d = Random::Range(0.0, 2.0);
        ASSERT_LE(d, 2.0f);
    }
    EXPECT_TRUE(fractional);
}

TEST(RandomTest, SpherePointsAreInsideOrOn) {
    Random::InitState(21);
    for (int i = 0; i < 5000; ++i) {
        const Vector3 in = Random::insideUnitSphere();
        // The small tolerance absorbs float rounding in the length, not points that are really
        // outside.
        ASSERT_LE(std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z), 1.0f + 1e-6f);
        const Vector3 on = Random::onUnitSphere();
        ASSERT_NEAR(std::sqrt(on.x * on.x + on.y * on.y + on.z * on.z), 1.0f, 1e-5f);
        const Vector2 c = Random::insideUnitCircle();
        ASSERT_LE(std::sqrt(c.x * c.x + c.y * c.y), 1.0f + 1e-6f);
    }
}

TEST(RandomTest, VectorsRepeatForASeed) {
    Random::InitState(77);
    const Vector3 a = Random::insideUnitSphere();
    const Vector2 b = Random::insideUnitCircle();
    // Both shapes draw from the one stream, so the repeat must ask for them in the same order.
    Random::InitState(77);
    EXPECT_EQ(Random::insideUnitSphere(), a);
    EXPECT_EQ(Random::insideUnitCircle(), b);
}
