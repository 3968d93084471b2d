/*
 * Tests a lookup table from exact names to values. An entry is either a pointer to a static member
 * or a callable, and both are evaluated at each lookup.
 */
#include "engine/base/StaticMembers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using engine::StaticMembers;

namespace {

struct Durations {
    static inline float walk = 1.5f;
    static float Run() { return walk / 2.0f; }
};

TEST(StaticMembersTest, ReadsTheCurrentValueByExactName) {
    const StaticMembers<float> table{{"Walk", &Durations::walk}, {"Run", [] { return Durations::Run(); }}};
    EXPECT_EQ(table.Find("Walk"), 1.5f);
    EXPECT_EQ(table.Get("Run", 4.0f), 0.75f);
    Durations::walk = 3.0f;
    EXPECT_EQ(table.Find("Walk"), 3.0f) << "a lookup reads the member, not a copy made at start";
    EXPECT_EQ(table.Get("Run", 4.0f), 1.5f);
    // Names are case-sensitive, and Get falls back to its second argument.
    EXPECT_FALSE(table.Find("walk").has_value());
    EXPECT_EQ(table.Get("Swim", 4.0f), 4.0f);
    EXPECT_EQ(table.Names(), (std::vector<std::string>{"Walk", "Run"}));
}

TEST(StaticMembersTest, ANameListedTwiceIsAMistake) {
    static const std::string a = "a";
    // The extra parentheses stop the macro from splitting at the commas inside the braces.
    EXPECT_THROW((StaticMembers<std::string>{{"Key", &a}, {"Key", &a}}), std::logic_error);
}

} // namespace
