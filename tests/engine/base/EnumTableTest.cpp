/*
 * Checks both directions of an enum table: ToString writes a value's name, or its decimal number
 * when the table has none, and Parse accepts either form. One table is signed, with a gap, a
 * negative value and a value that has two names; the other sits on an 8-bit type to test the
 * range. The last test joins the directions by parsing back what ToString wrote.
 */
#include "engine/base/EnumTable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

enum class Side { Null = -1, Right = 0, TopRight = 1, Top = 2, Left = 4 };
inline constexpr engine::EnumName<Side> kSideNames[] = {
    {Side::Right, "Right"}, {Side::TopRight, "TopRight"},
    {Side::Top, "Top"},     {Side::Left, "Left"},
    {Side::Null, "Null"},   {Side::Top, "Up"}, // a second name: the first one in the table is written
};
inline constexpr engine::EnumTable<Side> kSides{"Side", kSideNames};

// The 8-bit underlying type gives Parse a narrow range: 255 is accepted, while 256 and -1 must
// give nullopt instead of wrapping to 0 and 255.
enum class Small : std::uint8_t { Zero = 0, Max = 255 };
inline constexpr engine::EnumName<Small> kSmallNames[] = {{Small::Zero, "Zero"}, {Small::Max, "Max"}};
inline constexpr engine::EnumTable<Small> kSmall{"Small", kSmallNames};

TEST(EnumTableTest, WritesNamesAndDecimalForUnnamedValues) {
    struct Case {
        Side value;
        const char* text;
    };
    const Case cases[] = {
        {Side::Right, "Right"},      {Side::Null, "Null"},          {Side::Top, "Top"},
        {static_cast<Side>(3), "3"}, {static_cast<Side>(-8), "-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kSides.ToString(c.value), c.text);
    }
    EXPECT_EQ(kSmall.ToString(static_cast<Small>(200)), "200");
    // Evaluated by the compiler, so Name has to stay constexpr. For 3 it gives nullopt, where
    // ToString falls back to "3".
    static_assert(kSides.Name(Side::Left) == std::optional<std::string_view>("Left"));
    static_assert(!kSides.Name(static_cast<Side>(3)).has_value());
}

TEST(EnumTableTest, ParsesExactNamesAndDecimalText) {
    struct Case {
        const char* text;
        std::optional<Side> value;
    };
    const Case cases[] = {
        {"TopRight", Side::TopRight}, {"Up", Side::Top},
        {"Null", Side::Null},         {"2", Side::Top},
        {"3", static_cast<Side>(3)},  {"-1", Side::Null},
        {"right", std::nullopt},      {" Right", std::nullopt},
        {"Right ", std::nullopt},     {"", std::nullopt},
        {"+1", std::nullopt},         {"1.0", std::nullopt},
        {"0x1", std::nullopt},        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kSides.Parse(c.text), c.value);
    }
    EXPECT_EQ(kSmall.Parse("255"), Small::Max);
    EXPECT_EQ(kSmall.Parse("256"), std::nullopt);
    EXPECT_EQ(kSmall.Parse("-1"), std::nullopt);
}

TEST(EnumTableTest, EveryValueReadsBackFromItsText) {
    // Covers named values, the gap at 3 and numbers on both sides of the table.
    for (int v = -3; v <= 6; ++v) {
        SCOPED_TRACE(v);
        const auto side = static_cast<Side>(v);
        EXPECT_EQ(kSides.Parse(kSides.ToString(side)), side);
    }
}

} // namespace
