/*
 * Checks a pair of float bounds: reading it from text, writing it back, and using it when the
 * bounds are reversed. Parse searches for the first well-formed pair, and ToString must produce
 * text that Parse accepts.
 */
#include "core/Assistants/GameCore/FloatRange.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Tavrik::GameCore::FloatRange;

TEST(FloatRangeTest, ParseReadsDecimalsWithAPoint) {
    struct Case {
        const char* text;
        FloatRange expected;
    };
    // Digits before the point are optional but digits after it are required, so \"(1.,2)\" is
    // passed over and \"(3,4)\" is read.
    const Case cases[] = {
        {"(.5,2)", {0.5f, 2.0f}},
        {"(1.25,0.75)", {1.25f, 0.75f}},
        {"scale=(0010,3.000)", {10.0f, 3.0f}},
        {"(1.,2) (3,4)", {3.0f, 4.0f}},
        {"(0.000000000000000000000000000000000000000000000001,1)", {0.0f, 1.0f}}, // too small: zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatRange::Parse(c.text), c.expected);
    }
}

TEST(FloatRangeTest, ParseFailsWithTheKitMessage) {
    for (const char* text : {"(-1,2)", "(1.,2)", "(1,2.)", "(1 ,2)", "(1,.)", "(1e3,2)"}) {
        SCOPED_TRACE(text);
        try {
            FloatRange::Parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Can't to parse \"" + std::string(text) +
                          "\" to FloatRange format. It must have next format: (float,float)");
        }
    }
    // 1 followed by 40 zeros has the right form but exceeds the float range, hence a different
    // exception.
    EXPECT_THROW(FloatRange::Parse("(1" + std::string(40, '0') + ",1)"), std::out_of_range);
}

TEST(FloatRangeTest, TextFormIsShortAndReadsBack) {
    EXPECT_EQ(FloatRange(0.5f, 2.0f).ToString(), "(0.5,2)");
    EXPECT_EQ(FloatRange(0.1f).ToString(), "(0.1,0.1)");
    // The very small and very large values matter because Parse rejects exponents, so ToString has
    // to write them out in plain digits.
    for (const float v : {0.1f, 1e-7f, 3.4e38f, 123456.79f, 1.0f / 3.0f}) {
        SCOPED_TRACE(v);
        const FloatRange range(v, 1.0f);
        EXPECT_EQ(FloatRange::Parse(range.ToString()), range);
    }
}

TEST(FloatRangeTest, LerpAndRangeWithReversedBounds) {
    const FloatRange range(4.0f, 2.0f);
    EXPECT_EQ(range.interval(), 2.0f);
    EXPECT_TRUE(range.IsInRange(2.0f));
    EXPECT_TRUE(range.IsInRange(4.0f));
    EXPECT_FALSE(range.IsInRange(4.5f));
    // 4 + (2 - 4) * 0.25 = 3.5; the factor is clamped to 0 to 1, as the next two checks show.
    EXPECT_EQ(range.Lerp(0.25f), 3.5f);
    EXPECT_EQ(range.Lerp(-3.0f), 4.0f);
    EXPECT_EQ(range.Lerp(7.0f), 2.0f);
}
