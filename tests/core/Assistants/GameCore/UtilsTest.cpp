/*
 * Exercises the static helpers of Utils group by group: sides, vectors, text, dictionaries, random
 * picks, sequences and transforms. Many tests run a table of cases in a loop, with SCOPED_TRACE
 * naming the failing row. Random helpers are tested both with an explicit URandom and with the
 * engine's generator, whose shared state is reseeded where a result has to repeat. The transform
 * tests use a fixture that builds a small object tree before each test.
 */
#include "core/Assistants/GameCore/Utils.h"

#include "engine/EngineFixture.h"
#include "engine/base/Format.h"
#include "engine/base/Random.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

using Tavrik::GameCore::Asix2;
using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

// --- Sides ---

TEST(UtilsTest, SideTable) {
    struct Case {
        Side side;
        int x, y;
        float cos, sin;
        Side horizontal, vertical;
        bool straight;
        float angle;
    };
    const float d = 0.7071f; // the table's constant, not sqrt(0.5)
    // A diagonal splits into its two straight parts, so TopRight has Right as horizontal and Top
    // as vertical, while a straight side has Null on the other axis. Angles grow by 45 degrees per
    // side, counter-clockwise from Right.
    const Case cases[] = {
        {Side::Null, 0, 0, 0, 0, Side::Null, Side::Null, false, 0},
        {Side::Right, 1, 0, 1, 0, Side::Right, Side::Null, true, 0},
        {Side::TopRight, 1, 1, d, d, Side::Right, Side::Top, false, 45},
        {Side::Top, 0, 1, 0, 1, Side::Null, Side::Top, true, 90},
        {Side::TopLeft, -1, 1, -d, d, Side::Left, Side::Top, false, 135},
        {Side::Left, -1, 0, -1, 0, Side::Left, Side::Null, true, 180},
        {Side::BottomLeft, -1, -1, -d, -d, Side::Left, Side::Bottom, false, 225},
        {Side::Bottom, 0, -1, 0, -1, Side::Null, Side::Bottom, true, 270},
        {Side::BottomRight, 1, -1, d, -d, Side::Right, Side::Bottom, false, 315},
        {static_cast<Side>(42), 0, 0, 0, 0, Side::Null, Side::Null, false, 0}, // a bad cast reads as Null
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        EXPECT_EQ(Utils::X(c.side), c.x);
        EXPECT_EQ(Utils::Y(c.side), c.y);
        EXPECT_EQ(Utils::ToInt2(c.side), int2(c.x, c.y));
        // Compared exactly, which works because the expected values are the same float literals as
        // in the table behind Cos and Sin.
        EXPECT_EQ(Utils::Cos(c.side), c.cos);
        EXPECT_EQ(Utils::Sin(c.side), c.sin);
        EXPECT_EQ(Utils::Horizontal(c.side), c.horizontal);
        EXPECT_EQ(Utils::Vertical(c.side), c.vertical);
        EXPECT_EQ(Utils::IsStraight(c.side), c.straight);
        EXPECT_EQ(Utils::ToAngle(c.side), c.angle);
    }
    EXPECT_FALSE(Utils::IsNotNull(Side::Null));
    EXPECT_TRUE(Utils::IsNotNull(Side::Right));
}

TEST(UtilsTest, RotateAndMirrorSides) {
    struct Case {
        Side side;
        int steps;
        Side expected;
    };
    // With Right as 0 and the sides counted counter-clockwise, rotation is addition modulo 8. Left
    // is 4, and 4 + 5 = 9 wraps to 1, TopRight; Top is 2, and 2 - 10 = -8 wraps to 0, Right.
    // INT_MAX leaves 7 modulo 8, so TopLeft gives 3 + 7 = 10, which wraps to 2, Top; adding
    // INT_MAX to 3 directly would overflow an int.
    const Case cases[] = {
        {Side::Left, 5, Side::TopRight}, {Side::Right, -1, Side::BottomRight},    {Side::Bottom, 16, Side::Bottom},
        {Side::Top, -10, Side::Right},   {Side::Null, 0, Side::BottomRight}, // Null counts as -1
        {Side::Null, 1, Side::Right},    {Side::TopLeft, INT_MIN, Side::TopLeft}, {Side::TopLeft, INT_MAX, Side::Top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.side)) + " + " + std::to_string(c.steps));
        EXPECT_EQ(Utils::RotateSide(c.side, c.steps), c.expected);
    }
    // Mirroring is half a turn: TopLeft is 3, and 3 + 4 = 7 is BottomRight.
    EXPECT_EQ(Utils::MirrorSide(Side::TopLeft), Side::BottomRight);
    for (const Side side : Utils::allSides)
        EXPECT_EQ(Utils::ToInt2(Utils::MirrorSide(side)), int2::zero - Utils::ToInt2(side));
}

TEST(UtilsTest, SideListsAreTheEvenAndOddSidesInOrder) {
    std::vector<Side> even;
    std::vector<Side> odd;
    // Splitting by parity keeps the order of allSides, so the comparisons below check the order of
    // the two shorter lists as well as their content.
    for (const Side side : Utils::allSides)
        (static_cast<int>(side) % 2 == 0 ? even : odd).push_back(side);
    EXPECT_EQ(even, std::vector<Side>(Utils::straightSides.begin(), Utils::straightSides.end()));
    EXPECT_EQ(odd, std::vector<Side>(Utils::slantedSides.begin(), Utils::slantedSides.end()));
    EXPECT_EQ(Utils::allSides.front(), Side::Right);
    EXPECT_EQ(Utils::allSides.back(), Side::BottomRight);
}

// --- Vectors ---

TEST(UtilsTest, PlaneProjections) {
    const engine::Vector3 v(1.0f, 2.0f, 3.0f);
    struct Case {
        Asix2 plane;
        bool inverse;
        engine::Vector2 flat;
        engine::Vector3 raised; // To3D((1, 2), 9)
    };
    // The plane names the two axes used, and inverse swaps them. For XZ, To2D takes x = 1 and z =
    // 3 from v, or (3, 1) inverted. To3D puts 1 on x and 2 on z with the 9 on the remaining y,
    // giving (1, 9, 2), or (2, 9, 1) inverted. A plane outside the enum gives zero vectors.
    const Case cases[] = {
        {Asix2::XY, false, {1, 2}, {1, 2, 9}},
        {Asix2::XY, true, {2, 1}, {2, 1, 9}},
        {Asix2::XZ, false, {1, 3}, {1, 9, 2}},
        {Asix2::XZ, true, {3, 1}, {2, 9, 1}},
        {Asix2::YZ, false, {2, 3}, {9, 1, 2}},
        {Asix2::YZ, true, {3, 2}, {9, 2, 1}},
        {static_cast<Asix2>(7), false, {0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.plane)) + (c.inverse ? " inverted" : ""));
        EXPECT_EQ(Utils::To2D(v, c.plane, c.inverse), c.flat);
        EXPECT_EQ(Utils::To3D({1.0f, 2.0f}, 9.0f, c.plane, c.inverse), c.raised);
    }
    EXPECT_EQ(Utils::Scale(v, 2.0f, 0.5f, -1.0f), engine::Vector3(2.0f, 1.0f, -3.0f));
}

TEST(UtilsTest, AnglesCountCounterClockwiseFromX) {
    struct Case {
        engine::Vector2 v;
        float angle;
    };
    // Results lie from 0 up to but not including 360. The last row is about 0.000006 degrees below
    // 360, closer than a float can resolve there, so it would round to 360 itself and has to come
    // out as 0. The zero vector has no direction and gives 0 too.
    const Case cases[] = {
        {{1, 0}, 0},    {{0, 1}, 90}, {{-1, 0}, 180},  {{0, -1}, 270},   {{1, 1}, 45},
        {{1, -1}, 315}, {{0, 0}, 0},  {{1e-8f, 0}, 0}, {{1, -1e-7f}, 0}, // 360 - tiny rounds to the direction 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v.x) + ", " + std::to_string(c.v.y));
        const float angle = Utils::Angle(c.v);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        EXPECT_LT(angle, 360.0f);
    }

    const engine::Vector2 turned = Utils::Rotate({2.0f, 0.0f}, 90.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
    // The vector (1, 1) points at 45 degrees with length sqrt(2), so turning it by -45 lays it on
    // the x axis at 1.4142.
    const engine::Vector2 back = Utils::Rotate({1.0f, 1.0f}, -45.0f);
    EXPECT_NEAR(back.x, 1.41421356f, 1e-6f);
    EXPECT_NEAR(back.y, 0.0f, 1e-6f);
}

TEST(UtilsTest, DistanceComparisons) {
    struct Case {
        engine::Vector2 v;
        float d;
        bool more;
        bool less;
    };
    // The two answers are opposites in each row, with the boundary going to "less". For (3.6, 3.6)
    // neither component reaches 5, but 3.6² + 3.6² = 25.92 exceeds 25, so a check of the
    // components alone would get it wrong.
    const Case cases[] = {
        {{3, 4}, 5.0f, false, true},                                     // exactly on the circle counts as "less"
        {{3, 4}, 4.99f, true, false}, {{6, 0}, 5.0f, true, false},       // decided by one component alone
        {{0, -6}, 5.0f, true, false}, {{3.6f, 3.6f}, 5.0f, true, false}, // inside the square, outside the circle
        {{0, 0}, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v.x) + ", " + std::to_string(c.v.y) + " d=" + std::to_string(c.d));
        EXPECT_EQ(Utils::DistanceIsMoreThen(c.v, c.d), c.more);
        EXPECT_EQ(Utils::DistanceIsLessThen(c.v, c.d), c.less);
    }
}

// --- Text ---

TEST(UtilsTest, FormatTextFillsNumberedPlaceholders) {
    EXPECT_EQ(Utils::FormatText("{0}\n<size=60%>+{1}</size>", "Great", 150), "Great\n<size=60%>+150</size>");
    // Placeholders refer to arguments by position, so they can repeat and appear in any order:
    // "b", "a", "b".
    EXPECT_EQ(Utils::FormatText("{1}{0}{1}", 'a', std::string("b")), "bab");
    // Doubled braces come out as single literal ones, and the format after the colon pads 7 to two
    // digits.
    EXPECT_EQ(Utils::FormatText("{{0}} {0} {1:00}", 2.5f, 7), "{0} 2.5 07");
    EXPECT_EQ(Utils::FormatText("no items"), "no items");
    // An index past the two arguments, a brace that is not closed and a stray closing brace each
    // throw instead of giving partial text.
    for (const char* bad : {"{2}", "{0", "}"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Utils::FormatText(bad, 1, 2), engine::FormatError);
    }
}

TEST(UtilsTest, NameFormat) {
    struct Case {
        const char* name;
        const char* prefix;
        const char* suffix;
        bool addSpaces;
        const char* expected;
    };
    // Prefix and suffix are cut where present, and a blank goes before each capital that is
    // neither first nor after a line break. Cutting "Goal" leaves no blank at the end of "Color
    // Collection". In "GoalGoal" the prefix takes one half and the suffix the other, so nothing
    // remains. An existing blank is not noticed, hence the two in "already  Spaced".
    const Case cases[] = {
        {"ColorCollectionGoal", "", "", true, "Color Collection Goal"},
        {"ColorCollectionGoal", "", "Goal", true, "Color Collection"},
        {"ChipPhysicsDefault", "ChipPhysics", "", true, "Default"},
        {"ChipPhysicsDefault", "Physics", "Chip", false, "ChipPhysicsDefault"}, // neither is present
        {"GoalGoal", "Goal", "Goal", false, ""},
        {"ABC", "", "", true, "A B C"},
        {"line\nBreak", "", "", true, "line\nBreak"}, // no blank after a line break
        {"already Spaced", "", "", true, "already  Spaced"},
        {"", "", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utils::NameFormat(c.name, c.prefix, c.suffix, c.addSpaces), c.expected);
    }
    // Left out, the prefix and suffix cut nothing and spaces are added.
    EXPECT_EQ(Utils::NameFormat("SwapRule"), "Swap Rule");
}

TEST(UtilsTest, JoinAndEmptiness) {
    EXPECT_EQ(Utils::Join(std::vector<std::string>{"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(Utils::Join(std::vector<std::string>{"one"}, ","), "one");
    EXPECT_EQ(Utils::Join(std::vector<std::string>{}, ","), "");

    // The cast gives the null a type, so that the overload for C strings is chosen.
    EXPECT_TRUE(Utils::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(Utils::IsNullOrEmpty(""));
    EXPECT_FALSE(Utils::IsNullOrEmpty("x"));
    EXPECT_TRUE(Utils::IsNullOrEmpty(std::string()));
    EXPECT_TRUE(Utils::IsNullOrEmpty(std::vector<int>{}));
    // What counts is the number of elements, not their values: one zero is enough to be non-empty.
    EXPECT_FALSE(Utils::IsNullOrEmpty(std::vector<int>{0}));
    EXPECT_TRUE(Utils::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
}

// --- Dictionaries ---

TEST(UtilsTest, DictionaryHelpers) {
    std::unordered_map<std::string, int> counts{{"a", 1}};
    // Set overwrites a present key, here 1 with 5, and inserts an absent one, as with "b" below.
    Utils::Set(counts, "a", 5);
    Utils::Set(counts, "b", 2);
    EXPECT_EQ(counts, (std::unordered_map<std::string, int>{{"a", 5}, {"b", 2}}));
    EXPECT_EQ(Utils::Get(counts, "b"), 2);
    EXPECT_EQ(Utils::Get(counts, "missing"), 0);
    EXPECT_EQ(counts.count("missing"), 0u); // Get does not add

    // GetAndAdd returns a reference to the stored value and creates a missing one as 0, so +=
    // leaves 0 + 3 = 3 in the map.
    Utils::GetAndAdd(counts, "c") += 3;
    EXPECT_EQ(counts.at("c"), 3);

    // The predicate picks what to leave out: a = 5 and c = 3 exceed 2, so the returned copy holds
    // just b = 2.
    const auto kept = Utils::RemoveAll(counts, [](const std::string&, int value) { return value > 2; });
    EXPECT_EQ(kept, (std::unordered_map<std::string, int>{{"b", 2}}));
    EXPECT_EQ(counts.size(), 3u); // the original is left alone

    // The pairs may come from another map type. The present "b" goes from 2 to 7 and "d" is added.
    Utils::AddPairs(counts, std::map<std::string, int>{{"b", 7}, {"d", 4}});
    EXPECT_EQ(counts, (std::unordered_map<std::string, int>{{"a", 5}, {"b", 7}, {"c", 3}, {"d", 4}}));

    const std::vector<std::pair<int, std::string>> pairs{{1, "one"}, {2, "two"}};
    using Names = std::map<int, std::string>;
    EXPECT_EQ(Utils::ToDictionary<Names>(pairs), (Names{{1, "one"}, {2, "two"}}));
    // Unlike AddPairs, ToDictionary rejects a repeated key instead of letting one value win.
    const std::vector<std::pair<int, std::string>> repeated{{1, "one"}, {1, "again"}};
    EXPECT_THROW(Utils::ToDictionary<Names>(repeated), std::invalid_argument);
}

// --- Random picks and shuffles ---

TEST(UtilsTest, UnsortIsACyclicShuffle) {
    // A cyclic shuffle moves the entries round in one single cycle. Two entries have one such
    // order, the swap, and three have two, the left and right rotations, so the possible results
    // can be listed in full.
    const std::vector<char> two{'a', 'b'};
    const std::vector<char> three{'a', 'b', 'c'};
    const std::vector<char> left{'b', 'c', 'a'};
    const std::vector<char> right{'c', 'a', 'b'};
    std::set<std::vector<char>> rotationsSeen;
    for (int seed = -50; seed < 50; ++seed) {
        SCOPED_TRACE(seed);
        URandom random(seed);
        EXPECT_EQ(Utils::Unsort(two, random), (std::vector<char>{'b', 'a'}));
        const auto shuffled = Utils::Unsort(three, random);
        EXPECT_TRUE(shuffled == left || shuffled == right);
        rotationsSeen.insert(shuffled);

        // No entry keeps its place, and nothing is lost.
        std::vector<int> many(20);
        for (int i = 0; i < 20; ++i)
            many[static_cast<std::size_t>(i)] = i;
        const auto moved = Utils::Unsort(many, random);
        ASSERT_EQ(moved.size(), many.size());
        // The inputs are distinct, so a duplicate in the result would make the set smaller than
        // the list.
        EXPECT_EQ(std::set<int>(moved.begin(), moved.end()).size(), many.size());
        for (std::size_t i = 0; i < many.size(); ++i)
            EXPECT_NE(moved[i], many[i]);
    }
    // Both rotations must turn up over the 100 seeds, or the shuffle would not depend on its
    // generator.
    EXPECT_EQ(rotationsSeen.size(), 2u);

    // Two generators with one seed are needed because a shuffle draws from its generator and moves
    // it on.
    URandom first(99);
    URandom second(99);
    const std::vector<int> values{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(Utils::Unsort(values, first), Utils::Unsort(values, second));

    URandom random(1);
    EXPECT_TRUE(Utils::Unsort(std::vector<int>{}, random).empty());
    // A single entry has nowhere to go, so it is the exception to the rule that no entry keeps its
    // place.
    EXPECT_EQ(Utils::Unsort(std::vector<int>{4}, random), std::vector<int>{4});
}

TEST(UtilsTest, UnsortOfADictionaryGivesItsPairsInTheNewOrder) {
    // Two entries can only be swapped, so the expected order holds for any seed. The result is a
    // vector of pairs, since a std::map would sort them again.
    const std::map<std::string, int> dictionary{{"a", 1}, {"b", 2}};
    URandom random(5);
    const auto shuffled = Utils::Unsort(dictionary, random);
    const std::vector<std::pair<std::string, int>> expected{{"b", 2}, {"a", 1}};
    EXPECT_EQ(shuffled, expected);
}

TEST(UtilsTest, KeyedRandomPickRepeats) {
    const std::vector<std::string> colours{"Red", "Green", "Blue", "Yellow"};
    URandom random(12);
    // A keyed pick depends on the seed and the key, not on earlier draws, so it repeats both on
    // this generator and on a fresh one with seed 12.
    const std::string picked = Utils::GetRandom(colours, random, "dynamite");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Utils::GetRandom(colours, random, "dynamite"), picked);
    URandom sameSeed(12);
    EXPECT_EQ(Utils::GetRandom(colours, sameSeed, "dynamite"), picked);

    std::set<std::string> seen;
    // Without a key each pick advances the generator, so repeated calls can reach different
    // colours.
    for (int i = 0; i < 200; ++i)
        seen.insert(Utils::GetRandom(colours, random));
    EXPECT_EQ(seen.size(), colours.size()); // both ends of the index range come out

    // Picking from an empty list gives a default value, here an empty string, even with a key.
    EXPECT_EQ(Utils::GetRandom(std::vector<std::string>{}, random, "key"), "");
}

TEST(UtilsTest, EngineGeneratorShufflesAndPicks) {
    const std::vector<int> values{10, 20, 30, 40, 50};

    engine::Random::InitState(8);
    const auto shuffled = Utils::Unsort(values);
    const int picked = Utils::GetRandom(values);
    // Resetting the seed replays the stream from its start, so the calls below must come in the
    // same order as above: the shuffle first, then the pick.
    engine::Random::InitState(8);
    EXPECT_EQ(Utils::Unsort(values), shuffled); // the engine's seed repeats the draws
    EXPECT_EQ(Utils::GetRandom(values), picked);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NE(shuffled[i], values[i]);
    EXPECT_EQ(Utils::Unsort(std::vector<char>{'a', 'b'}), (std::vector<char>{'b', 'a'}));

    std::set<int> seen;
    for (int i = 0; i < 300; ++i)
        seen.insert(Utils::GetRandom(values));
    EXPECT_EQ(seen.size(), values.size());
    EXPECT_EQ(Utils::GetRandom(std::vector<int>{}), 0);
}

TEST(UtilsTest, RandomPickOfACount) {
    const std::vector<int> values{10, 20, 30, 40, 50};
    engine::Random::InitState(3);
    // A count of zero or less gives nothing. A count that reaches or exceeds the size gives the
    // whole list in its original order, which is why the two checks further down can compare with
    // values itself.
    EXPECT_TRUE(Utils::GetRandom(values, 0).empty());
    EXPECT_TRUE(Utils::GetRandom(values, -4).empty());
    EXPECT_EQ(Utils::GetRandom(values, 5), values);
    EXPECT_EQ(Utils::GetRandom(values, 9), values);
    EXPECT_TRUE(Utils::GetRandom(std::vector<int>{}, 1).empty());
    // Counts 1 to 4 leave a real choice among the five values. The values are distinct, so a set
    // as large as the result shows that no entry was picked twice.
    for (int count = 1; count < 5; ++count) {
        SCOPED_TRACE(count);
        for (int round = 0; round < 20; ++round) {
            const auto picked = Utils::GetRandom(values, count);
            ASSERT_EQ(picked.size(), static_cast<std::size_t>(count));
            const std::set<int> distinct(picked.begin(), picked.end());
            EXPECT_EQ(distinct.size(), picked.size());
            for (const int v : picked)
                EXPECT_NE(Utils::IndexOf(values, v), -1);
        }
    }
}

// --- Sequences ---

TEST(UtilsTest, MaxAndMinPreferTheEarliestOnATie) {
    struct Item {
        int id;
        int key;
    };
    // Key 7 is shared by ids 2 and 3, and key 3 by ids 1 and 4, so the returned id tells which of
    // the tied items won.
    const std::vector<Item> items{{1, 3}, {2, 7}, {3, 7}, {4, 3}};
    EXPECT_EQ(Utils::GetMax(items, [](const Item& i) { return i.key; }).id, 2);
    EXPECT_EQ(Utils::GetMin(items, [](const Item& i) { return i.key; }).id, 1);
    // The keys here are negative floats, -0.5 down to -2, so a maximum that started from 0, or was
    // kept as an integer, would go wrong.
    EXPECT_EQ(Utils::GetMax(items, [](const Item& i) { return -0.5f * static_cast<float>(i.id); }).id, 1);
    // An empty list gives a value-initialised element without calling the key function: id 0 here,
    // and a null pointer below.
    EXPECT_EQ(Utils::GetMax(std::vector<Item>{}, [](const Item& i) { return i.key; }).id, 0);
    EXPECT_EQ(Utils::GetMin(std::vector<const Item*>{}, [](const Item* i) { return i->key; }), nullptr);
}

TEST(UtilsTest, SequenceHelpers) {
    std::vector<int> values{4, 8, 15, 16, 23, 42};
    EXPECT_EQ(Utils::Count(values, [](int v) { return v % 2 == 0; }), 4);
    EXPECT_TRUE(Utils::Contains(values, [](int v) { return v > 40; }));
    EXPECT_FALSE(Utils::Contains(values, [](int v) { return v < 0; }));
    int sum = 0;
    Utils::ForEach(values, [&sum](int v) { sum += v; });
    EXPECT_EQ(sum, 108);

    EXPECT_EQ(Utils::IndexOf(values, 15), 2);
    EXPECT_EQ(Utils::IndexOf(values, 99), -1);
    // Index 5 is the last valid one of six. The size itself and -1 both throw.
    EXPECT_EQ(Utils::Get(values, 5), 42);
    EXPECT_THROW(Utils::Get(values, 6), std::out_of_range);
    EXPECT_THROW(Utils::Get(values, -1), std::out_of_range);

    // Swap changes the list in place and returns that same list, which the address comparison
    // confirms.
    EXPECT_EQ(&Utils::Swap(values, 0, 5), &values);
    EXPECT_EQ(values.front(), 42);
    EXPECT_EQ(values.back(), 4);
    EXPECT_THROW(Utils::Swap(values, 0, 6), std::out_of_range);
    EXPECT_THROW(Utils::Swap(values, -1, 0), std::out_of_range);
    // Caught by hand because EXPECT_THROW checks the type but not the message. ADD_FAILURE covers
    // the case where nothing is thrown.
    try {
        Utils::Swap(static_cast<std::vector<int>*>(nullptr), 0, 1);
        ADD_FAILURE() << "swapped";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Collection is null");
    }
}

TEST(UtilsTest, DrainEnumerations) {
    const std::set<int> ordered{3, 1, 2};
    EXPECT_EQ(Utils::ToList(ordered), (std::vector<int>{1, 2, 3}));

    int next = 0;
    // ToList also accepts a function and calls it until it returns nullopt. It yields 0, 1 and 2,
    // and the fourth call ends the list.
    const auto drained = Utils::ToList([&next]() -> std::optional<int> {
        if (next == 3)
            return std::nullopt;
        return next++;
    });
    EXPECT_EQ(drained, (std::vector<int>{0, 1, 2}));

    // Collect converts while copying, here from int to double.
    EXPECT_EQ(Utils::Collect<double>(std::vector<int>{1, 2}), (std::vector<double>{1.0, 2.0}));
}

// --- Transforms ---

namespace {

class UtilsTransformTest : public EngineTest {
protected:
    // Root
    // ├─ A
    // │  ├─ A1
    // │  │  └─ A1a
    // │  └─ A2 (inactive)
    // ├─ B
    // └─ A   (a second child named A)
    //    └─ Z
    void SetUp() override {
        // The base fixture is set up first, before any object of the tree is created.
        EngineTest::SetUp();
        using engine::GameObject;
        root = &GameObject::Create("Root").transform();
        engine::Transform& a = GameObject::Create("A", *root).transform();
        engine::Transform& a1 = GameObject::Create("A1", a).transform();
        GameObject::Create("A1a", a1);
        GameObject::Create("A2", a).SetActive(false);
        GameObject::Create("B", *root);
        GameObject::Create("Z", GameObject::Create("A", *root).transform());
    }

    static std::vector<std::string> Names(const std::vector<engine::Transform*>& nodes) {
        std::vector<std::string> names;
        for (const engine::Transform* node : nodes)
            names.push_back(node->gameObject().GetName());
        return names;
    }

    // Points into the tree that SetUp builds and does not own it.
    engine::Transform* root = nullptr;
};

TEST_F(UtilsTransformTest, AllChildListsChildrenOrWholeSubtreesDepthFirst) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(Utils::AllChild(*root, false)), (V{"A", "B", "A"}));
    // A parent comes before its children, and a whole branch before the next sibling. The inactive
    // A2 is listed like the others.
    EXPECT_EQ(Names(Utils::AllChild(*root, true)), (V{"A", "A1", "A1a", "A2", "B", "A", "Z"}));
    EXPECT_EQ(Names(Utils::AndAllChild(*root, false)), (V{"Root", "A", "B", "A"}));
    EXPECT_EQ(Names(Utils::AndAllChild(*root, true)), (V{"Root", "A", "A1", "A1a", "A2", "B", "A", "Z"}));
    EXPECT_TRUE(Utils::AllChild(*Utils::GetChildByPath(*root, "B"), true).empty());
}

TEST_F(UtilsTransformTest, GetChildByPathWalksFirstMatchingChildren) {
    struct Case {
        const char* path;
        const char* found; // nullptr: nothing
    };
    // Both kinds of slash separate names, and empty parts are skipped, so "/A//A1/" equals "A/A1".
    // The walk takes the first child of a name and does not go back: "A/Z" finds nothing although
    // the second A has a Z. Names are case-sensitive, inactive children are found, and a path
    // without any name gives null, not the start node.
    const Case cases[] = {
        {"A", "A"},        {"A/A1/A1a", "A1a"}, {"A\\A1", "A1"},     {"/A//A1/", "A1"},
        {"A/Z", nullptr},  {"X", nullptr},      {"A/A1/X", nullptr}, {"", nullptr},
        {"//\\", nullptr}, {"A/A2", "A2"},      {"a", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Transform* found = Utils::GetChildByPath(*root, c.path);
        if (!c.found) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        // A fatal check, because the next line dereferences the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->gameObject().GetName(), c.found);
    }
    // Two children are called A, so the address is compared, as the name would not tell them
    // apart.
    EXPECT_EQ(Utils::GetChildByPath(*root, "A"), &root->GetChild(0)) << "the first child of that name";
}

TEST_F(UtilsTransformTest, DestroyChildsAtOnceOrAtTheEndOfTheFrame) {
    engine::Transform& a = *Utils::GetChildByPath(*root, "A");
    // The Ref is taken while A1 exists, so that it can later report the object as gone.
    engine::Ref<engine::GameObject> a1(Utils::GetChildByPath(a, "A1")->gameObject());
    Utils::DestroyChilds(a, false);
    EXPECT_EQ(a.childCount(), 2) << "still there until the end of the frame";
    EXPECT_TRUE(a1->IsDestroying());
    RunFrames(1);
    EXPECT_EQ(a.childCount(), 0);
    EXPECT_FALSE(a1.IsValid());

    // With true the children are gone when the call returns, so no frame is run before counting.
    Utils::DestroyChilds(*root, true);
    EXPECT_EQ(root->childCount(), 0);
    Utils::DestroyChilds(*root, true); // nothing left: nothing happens
}

TEST_F(UtilsTransformTest, ResetAndRect) {
    engine::Transform& b = *Utils::GetChildByPath(*root, "B");
    // Position, rotation and scale are all moved off their defaults, so the checks fail if Reset
    // misses one of them.
    b.SetLocalPosition(engine::Vector3(1.0f, 2.0f, 3.0f));
    b.SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, 90.0f));
    b.SetLocalScale(engine::Vector3(2.0f, 2.0f, 2.0f));
    Utils::Reset(b);
    EXPECT_EQ(b.localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(b.localRotation(), engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(b.localScale(), engine::Vector3(1.0f, 1.0f, 1.0f));

    // A plain Transform has no RectTransform and gives null. Once the component is added, the same
    // call finds it.
    EXPECT_EQ(Utils::rect(b), nullptr);
    auto& rectTransform = b.gameObject().AddComponent<engine::RectTransform>();
    EXPECT_EQ(Utils::rect(b), &rectTransform);
}

} // namespace
