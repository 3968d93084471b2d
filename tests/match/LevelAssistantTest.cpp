/*
 * Pins two LevelAssistant helpers: parsing a count from text, and building a zero-padded level
 * resource name.
 */
#include "match/LevelAssistant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LevelAssistantTest, CountTexts) {
    const struct {
        const char* text;
        // Surrounding whitespace is accepted; negative text gives 0, and so does 99999999999,
        // which exceeds a 32-bit int and is not clamped.
        int count;
    } cases[] = {{"250", 250}, {" 9\n", 9}, {"abc", 0}, {"", 0}, {"-3", 0}, {"99999999999", 0}, {"0", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelAssistant::ParseCount(c.text), c.count) << '"' << c.text << '"';
}

TEST(LevelAssistantTest, ResourceNamesHaveEightDigits) {
    EXPECT_EQ(LevelAssistant::ResourceName(12), "Levels/level_00000012");
    EXPECT_EQ(LevelAssistant::ResourceName(1), "Levels/level_00000001");
}

} // namespace
