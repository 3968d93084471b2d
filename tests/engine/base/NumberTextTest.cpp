/*
 * Pins how numbers become text and how text becomes numbers. Most tests walk a table of inputs
 * with expected results and name the failing row through a scoped trace. Formatting is checked
 * against fixed strings, then by sending thousands of bit patterns through format and parse and
 * comparing the bits that return. The parsers report refusal as an empty optional, so the tests
 * check for a value before they dereference one. The last tests cover independence from the C
 * locale and the raw digit buffers beneath the text.
 */
#include "engine/base/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct FloatCase {
    float value;
    const char* text;
};

struct DoubleCase {
    double value;
    const char* text;
};

} // namespace

TEST(NumberTextTest, FloatToStringIsShortestRoundTrip) {
    // Magnitude alone does not pick the notation: 16777216 has eight significant digits and is
    // written out, while the smaller 1e7 has one and becomes "1E+07". Digits stop as soon as the
    // text identifies the float, so the smallest denormal, about 1.4E-45, is just "1E-45".
    const std::vector<FloatCase> cases = {
        {0.5f, "0.5"},
        {3.0f, "3"},
        {-0.25f, "-0.25"},
        {0.1f, "0.1"},
        {1.1f, "1.1"},
        {100.0f, "100"},
        {1.0f / 3.0f, "0.33333334"},
        {1e20f, "1E+20"},
        {-1e20f, "-1E+20"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1234567.0f, "1234567"},
        {16777216.0f, "16777216"},
        {1e7f, "1E+07"},
        {123456789.0f, "1.2345679E+08"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {std::numeric_limits<float>::min(), "1.1754944E-38"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToString(c.value), c.text);
    }
}

TEST(NumberTextTest, DoubleToStringIsShortestRoundTrip) {
    // For doubles the switch to an exponent comes later: 1e14 is still written out and 1e15 is
    // not. Exponents have at least two digits, as in "1E-07", and grow to three when needed.
    const std::vector<DoubleCase> cases = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {1e-7, "1E-07"},
        {-2.5, "-2.5"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {0.0, "0"},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DoubleToString(c.value), c.text);
    }
}

TEST(NumberTextTest, FloatTextReadsBackBitForBit) {
    // A spread of bit patterns over the whole range, with a fixed step so the run repeats.
    int checked = 0;
    // The counter is 64 bits wide so that the last step goes past the bound and ends the loop; a
    // 32-bit one would wrap round to small values. The step yields about 57,600 patterns.
    for (std::uint64_t bits = 1; bits < 0xFFFFFFFFu; bits += 0x00012345u) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        // NaN is written as plain "NaN", which cannot carry the payload bits, so a bitwise
        // comparison would be meaningless.
        if (std::isnan(f))
            continue;
        const std::optional<float> back = ParseFloat(FloatToString(f));
        ASSERT_TRUE(back.has_value()) << FloatToString(f);
        // Comparing bits is stricter than comparing floats, where 0 and -0 count as equal and a
        // lost sign would pass.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(f)) << FloatToString(f);
        ++checked;
    }
    // Guards against a loop that passes because it skipped or never reached its patterns.
    EXPECT_GT(checked, 10000);
}

TEST(NumberTextTest, DoubleTextReadsBackBitForBit) {
    // The bound is the bit pattern of negative infinity, so negative NaNs are never reached; the
    // positive ones are skipped below. Bound plus step still fits in 64 bits, so the counter
    // cannot wrap.
    for (std::uint64_t bits = 1; bits < 0xFFF0000000000000u; bits += 0x000123456789ABCDu) {
        const double d = std::bit_cast<double>(bits);
        if (std::isnan(d))
            continue;
        const std::optional<double> back = ParseDouble(DoubleToString(d));
        ASSERT_TRUE(back.has_value()) << DoubleToString(d);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), bits) << DoubleToString(d);
    }
}

TEST(NumberTextTest, ParseIntAcceptsWhatIntParseAccepts) {
    // Whitespace around the number, one leading sign and leading zeros are all accepted. The
    // minimum is spelled as a subtraction because 2147483648 by itself does not fit in an int.
    const std::vector<std::pair<const char*, int>> good = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+42", 42},
        {"  7  ", 7},
        {"\t-3\n", -3},
        {"\r\v\f9", 9},
        {"0000123", 123},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : good) {
        SCOPED_TRACE(text);
        const std::optional<int> r = ParseInt(text);
        // Must be an ASSERT: dereferencing an empty optional on the next line would be undefined
        // behaviour.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, value);
    }
}

TEST(NumberTextTest, ParseIntRejects) {
    // Includes the first value past each limit, and a run of twenty nines that overflows even 64
    // bits, so parsing into a wider integer and then checking the range would not be enough.
    const std::vector<const char*> bad = {
        "",
        " ",
        "2147483648",
        "-2147483649",
        "99999999999999999999",
        "12a",
        "1.0",
        "1e3",
        "- 1",
        "+",
        "-",
        "+-1",
        "0x10",
        "1 2",
        "1,000",
        "\xEF\xBC\x91" /* fullwidth 1 */,
        "abc",
        "1_000",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseInt(text).has_value());
    }
    // The explicit length keeps the NUL byte in the view. Passed as a plain C string the text
    // would end at "12" and be valid.
    EXPECT_FALSE(ParseInt(std::string_view("12\0", 3)).has_value());
}

TEST(NumberTextTest, ParseLongCoversSixtyFourBits) {
    // Comparing with a filled optional makes a refused parse fail the check without any
    // dereference.
    EXPECT_EQ(ParseLong("9223372036854775807"), std::optional<std::int64_t>(INT64_MAX));
    EXPECT_EQ(ParseLong("-9223372036854775808"), std::optional<std::int64_t>(INT64_MIN));
    EXPECT_EQ(ParseLong(" 621355968000000000 "), std::optional<std::int64_t>(621355968000000000));
    EXPECT_FALSE(ParseLong("9223372036854775808").has_value());
    EXPECT_FALSE(ParseLong("-9223372036854775809").has_value());
    EXPECT_FALSE(ParseLong("").has_value());
    EXPECT_FALSE(ParseLong("1L").has_value());
}

TEST(NumberTextTest, ParseFloatAccepts) {
    // Either side of the decimal point may be empty, but not both. "3.4028235e38" lies slightly
    // above the largest float and must round down to it, and "1E-45" must round up to the smallest
    // denormal.
    const std::vector<std::pair<const char*, float>> good = {
        {"0.5", 0.5f},
        {"-0.25", -0.25f},
        {"+1.5", 1.5f},
        {" 3 ", 3.0f},
        {"\t2.5\n", 2.5f},
        {"1e3", 1000.0f},
        {"1E+3", 1000.0f},
        {"1e-3", 0.001f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"-.5", -0.5f},
        {"1.5e10", 1.5e10f},
        {"0.1", 0.1f},
        {"00012.50", 12.5f},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"3.4028235E+38", std::numeric_limits<float>::max()},
        {"1E-45", std::numeric_limits<float>::denorm_min()},
        {"Infinity", std::numeric_limits<float>::infinity()},
        {"-infinity", -std::numeric_limits<float>::infinity()},
        {"+INFINITY", std::numeric_limits<float>::infinity()},
    };
    for (const auto& [text, value] : good) {
        SCOPED_TRACE(text);
        const std::optional<float> r = ParseFloat(text);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, value);
    }
    // NaN is unequal to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(ParseFloat("NaN").value()));
    EXPECT_TRUE(std::isnan(ParseFloat(" nan ").value()));
    // Too small for a float: zero, keeping the sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ParseFloat("1e-50").value()), 0u);
    // -0 compares equal to 0, so the sign has to be read separately.
    EXPECT_TRUE(std::signbit(ParseFloat("-1e-50").value()));
    // The exponent is too large for a 32-bit int, yet a zero mantissa must still give zero and not
    // a range failure.
    EXPECT_EQ(ParseFloat("0e999999999999").value(), 0.0f);
}

TEST(NumberTextTest, ParseFloatRejects) {
    // Overflow is refused, as with "3.5e38", and does not turn into infinity, whereas a value too
    // small becomes zero. Infinity must be spelled in full: "inf" is refused.
    const std::vector<const char*> bad = {
        "",    " ",   ".",      "e5",   "1e",   "1e+", "1,5",    "1.2.3", "inf",   "-inf", "0x1p3",  "1f",
        "--1", "+-1", "nan(1)", "1 e5", "1e 5", "- 1", "3.5e38", "1e39",  "-1e39", "abc",  "1.5abc", "\xEF\xBC\x91",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseFloat(text).has_value());
    }
}

TEST(NumberTextTest, ParseDoubleAcceptsAndRejects) {
    // Same rules with the wider limits: 1e-400 sinks to zero, while 1e309 is refused.
    EXPECT_EQ(ParseDouble("0.1"), std::optional<double>(0.1));
    EXPECT_EQ(ParseDouble("-1.7976931348623157E+308"), std::optional<double>(-std::numeric_limits<double>::max()));
    EXPECT_EQ(ParseDouble("1e-400"), std::optional<double>(0.0));
    EXPECT_EQ(ParseDouble("3.5e38"), std::optional<double>(3.5e38)); // fine for a double
    EXPECT_FALSE(ParseDouble("1e309").has_value());
    EXPECT_FALSE(ParseDouble("1,5").has_value());
    EXPECT_FALSE(ParseDouble("").has_value());
}

TEST(NumberTextTest, IgnoresTheCLocale) {
    // A locale with a decimal comma, when the machine has one; C.UTF-8 otherwise still runs.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because later setlocale calls may overwrite the string that the returned pointer
    // refers to.
    const std::string saved = old ? old : "C";
    // A null result means the locale is not installed and the current one is unchanged.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!comma)
        std::setlocale(LC_ALL, "C.UTF-8");
    // These are EXPECTs so that a failure still reaches the restore below; an ASSERT would return
    // early and leave the changed locale to later tests.
    EXPECT_EQ(FloatToString(1.5f), "1.5");
    EXPECT_EQ(ParseFloat("1.5"), std::optional<float>(1.5f));
    EXPECT_FALSE(ParseFloat("1,5").has_value());
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberTextTest, DigitBuffers) {
    // The value is 0.DIGITS times ten to the scale: 0.125 is 0.125 with scale 0, 1e20 is 0.1 with
    // scale 21, and 1234.5 is 0.12345 with scale 4. Trailing zeros are dropped.
    const DecimalDigits exact = ExactDigits(0.125);
    EXPECT_EQ(exact.digits, "125");
    EXPECT_EQ(exact.scale, 0);
    const DecimalDigits tenth = ExactDigits(0.1);
    EXPECT_EQ(tenth.digits, "1000000000000000055511151231257827021181583404541015625");
    EXPECT_EQ(tenth.scale, 0);
    const DecimalDigits big = ExactDigits(1e20);
    EXPECT_EQ(big.digits, "1");
    EXPECT_EQ(big.scale, 21);
    // The smallest double is 2^-1074, whose full decimal expansion has 751 significant digits, so
    // an exact buffer must hold at least that many.
    EXPECT_EQ(ExactDigits(5e-324).digits.size(), 751u);
    EXPECT_EQ(ExactDigits(5e-324).scale, -323);
    const DecimalDigits shortest = ShortestDigits(-1234.5f);
    EXPECT_TRUE(shortest.negative);
    EXPECT_EQ(shortest.digits, "12345");
    EXPECT_EQ(shortest.scale, 4);
    // Zero has no significant digits, so code that reads the first digit must handle an empty
    // string.
    EXPECT_EQ(ShortestDigits(0.0).digits, "");
}
