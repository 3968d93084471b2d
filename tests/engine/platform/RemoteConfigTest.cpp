/*
 * Checks how a config value, which is kept as text, reads as a double, a whole number and a
 * boolean, and how typed defaults become such text. The three readings are independent, so text
 * can be true and still count as 0.
 */
#include "engine/platform/RemoteConfig.h"

#include <gtest/gtest.h>

using engine::ConfigDefault;
using engine::ConfigValue;

namespace {

TEST(RemoteConfigTest, ValuesReadAsNumbersAndBooleansWithoutTheLocale) {
    struct Case {
        const char* text;
        double number;
        std::int64_t whole;
        bool boolean;
    };
    // Whole numbers are cut towards zero, so "-2.9" gives -2, and 9e300, too large for 64 bits,
    // gives 0. Spaces around a number are ignored, while "2,9" is no number under any locale.
    const Case cases[] = {
        {"100", 100.0, 100, true}, {"2.9", 2.9, 2, true},  {"-2.9", -2.9, -2, true}, {"0.5", 0.5, 0, true},
        {"0", 0.0, 0, false},      {"true", 1.0, 1, true}, {"false", 0.0, 0, false}, {"TRUE", 1.0, 1, true},
        {"yes", 0.0, 0, true},     {"2,9", 0.0, 0, false}, {"", 0.0, 0, false},      {"1e3", 1000.0, 1000, true},
        {"9e300", 9e300, 0, true}, {" 7 ", 7.0, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ConfigValue value(c.text, ConfigValue::Source::Remote);
        EXPECT_EQ(value.DoubleValue(), c.number);
        EXPECT_EQ(value.LongValue(), c.whole);
        EXPECT_EQ(value.BooleanValue(), c.boolean);
        EXPECT_EQ(value.StringValue(), c.text);
    }
    EXPECT_EQ(ConfigValue().GetSource(), ConfigValue::Source::Static);
}

TEST(RemoteConfigTest, BoxedDefaultsKeepTheirText) {
    EXPECT_EQ(ConfigDefault(100).text, "100");
    // Too large for 32 bits, so it shows that the full width is kept.
    EXPECT_EQ(ConfigDefault(std::int64_t{-5000000000}).text, "-5000000000");
    EXPECT_EQ(ConfigDefault(0.1).text, "0.1");
    EXPECT_EQ(ConfigDefault(true).text, "true");
    EXPECT_EQ(ConfigDefault("on").text, "on");
}

} // namespace
