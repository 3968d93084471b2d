/*
 * Checks composite formatting with .NET-style items, "{index,alignment:format}", where alignment
 * and format are optional. The tables pass their rows through RunTable and RunCase to FormatList,
 * which takes the arguments as a list. Format is the variadic way in, and FormatValue formats one
 * value with a bare specifier. A malformed string, an index without an argument or a specifier
 * that does not suit the argument's type throws FormatError, whose message quotes the whole format
 * string.
 */
#include "engine/base/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using engine::Format;
using engine::FormatArg;
using engine::FormatError;
using engine::FormatList;
using engine::FormatValue;

namespace {

struct Case {
    const char* format;
    // The C++ type of each argument matters: under X, -1 prints as FFFFFFFF when it is an int but
    // as FFFF when it is an int16_t.
    std::vector<FormatArg> args;
    const char* expected;
};

std::string RunCase(const Case& c) { return FormatList(c.format, c.args); }

void RunTable(const std::vector<Case>& cases) {
    // EXPECT_EQ does not stop the loop, so one wrong row does not hide the rows after it; the
    // trace tells which format failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(RunCase(c), c.expected);
    }
}

} // namespace

TEST(FormatTest, CompositeItems) {
    // Doubled braces stand for one literal brace and are matched from the left: "{{{0}}}" with 7
    // is an escaped brace, the item {0} and another escaped brace, giving "{7}", while "{{0}}"
    // holds no item and leaves its argument unused. Arguments may be repeated, reordered or
    // skipped, and a null C string prints as nothing.
    RunTable({
        {"plain text", {}, "plain text"},
        {"{0}", {5}, "5"},
        {"{0}", {-5}, "-5"},
        {"count_{0}", {12}, "count_12"},
        {"({0}, {1})", {1, 2}, "(1, 2)"},
        {"({0},{1})", {1.5f, -2.0f}, "(1.5,-2)"},
        {"({0}, {1}, {2})", {1, 2, 3}, "(1, 2, 3)"},
        {"{0}{1}{0}", {"a", "b"}, "aba"},
        {"{1} {0}", {1, 2}, "2 1"},
        {"{1}", {"unused", "used"}, "used"},
        {"{{", {}, "{"},
        {"}}", {}, "}"},
        {"{{{0}}}", {7}, "{7}"},
        {"{{0}}", {7}, "{0}"},
        {"{0} x{1}", {"Bomb", 3}, "Bomb x3"},
        {"{0}\n<size=60%>+{1}</size>", {10, 5}, "10\n<size=60%>+5</size>"},
        {"{0}", {true}, "True"},
        {"{0}", {false}, "False"},
        {"{0}", {'x'}, "x"},
        {"{0}", {std::string("str")}, "str"},
        {"{0}", {std::string_view("view")}, "view"},
        {"[{0}]", {static_cast<const char*>(nullptr)}, "[]"},
        {"{0:00}", {"text"}, "text"}, // strings ignore the format
        {"{0:F2}", {true}, "True"},
    });
}

TEST(FormatTest, Alignment) {
    // A positive width pads on the left and a negative one on the right, after the value has been
    // formatted: 3.14159 under F2 becomes "3.14", so a width of 8 adds four spaces. Text longer
    // than the width is kept whole, as "abcd" in width 3 shows.
    RunTable({
        {"{0,5}", {42}, "   42"},
        {"{0,-5}|", {42}, "42   |"},
        {"{0,3}", {"abcd"}, "abcd"},
        {"{0,8:F2}", {3.14159}, "    3.14"},
        {"{0,-8:F2}|", {3.14159}, "3.14    |"},
        {"{0 ,4}", {1}, "   1"},
        {"{0, 4}", {1}, "   1"},
        {"{0,4}", {"\xC3\xA9"}, "   \xC3\xA9"}, // width counts characters, not UTF-8 bytes
    });
}

TEST(FormatTest, FloatsWithoutSpecifierAreShortestRoundTrip) {
    // The switch to exponent form depends on the type: a float changes at 1E+07, while a double
    // stays positional at 1e14 and changes at 1E+15. For small values 0.0001 is still positional
    // and 0.00001 becomes 1E-05. NaN and the infinities ignore the specifier, and a lower-case g
    // gives a lower-case e.
    RunTable({
        {"{0}", {0.5f}, "0.5"},
        {"{0}", {1.1f}, "1.1"},
        {"{0}", {100.0f}, "100"},
        {"{0}", {1e20f}, "1E+20"},
        {"{0}", {1.0f / 3.0f}, "0.33333334"},
        {"{0}", {0.0001f}, "0.0001"},
        {"{0}", {0.00001f}, "1E-05"},
        {"{0}", {1234567.0f}, "1234567"},
        {"{0}", {1e7f}, "1E+07"},
        {"{0}", {-0.0f}, "-0"},
        {"{0}", {0.1}, "0.1"},
        {"{0}", {1e14}, "100000000000000"},
        {"{0}", {1e15}, "1E+15"},
        {"{0}", {std::nan("")}, "NaN"},
        {"{0}", {std::numeric_limits<float>::infinity()}, "Infinity"},
        {"{0}", {-std::numeric_limits<double>::infinity()}, "-Infinity"},
        {"{0:F2}", {std::nanf("")}, "NaN"},
        {"{0:0.##}", {-std::numeric_limits<float>::infinity()}, "-Infinity"},
        {"{0:G}", {2.5f}, "2.5"},
        {"{0:R}", {0.1f}, "0.1"},
        {"{0:g}", {1e20f}, "1e+20"},
    });
}

TEST(FormatTest, Integers) {
    // X prints two's complement at the argument's own width, so -1 takes 8, 16 or 4 digits. The
    // precision of D counts digits without the sign: -7 under d3 is "-007". The smallest int64_t
    // is here because its magnitude does not fit the type, so a plain negation before grouping
    // would overflow. F, E, P and G with a precision also accept integers.
    RunTable({
        {"{0:D}", {12}, "12"},
        {"{0:D5}", {42}, "00042"},
        {"{0:d3}", {-7}, "-007"},
        {"{0:X}", {255}, "FF"},
        {"{0:x4}", {255}, "00ff"},
        {"{0:X}", {-1}, "FFFFFFFF"},
        {"{0:X}", {std::int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
        {"{0:X}", {static_cast<std::int16_t>(-1)}, "FFFF"},
        {"{0:X2}", {static_cast<std::uint8_t>(200)}, "C8"},
        {"{0}", {4000000000u}, "4000000000"},
        {"{0}", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        {"{0}", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        {"{0:N0}", {std::numeric_limits<std::int64_t>::min()}, "-9,223,372,036,854,775,808"},
        {"{0:G}", {123}, "123"},
        {"{0:G3}", {12345}, "1.23E+04"},
        {"{0:F}", {1}, "1.00"},
        {"{0:F3}", {5}, "5.000"},
        {"{0:E0}", {5}, "5E+000"},
        {"{0:P0}", {1}, "100 %"},
    });
}

TEST(FormatTest, StandardNumericFormats) {
    // Rounding has to come before grouping, since a carry can add a digit: 999.5 under N0 becomes
    // 1000 and then "1,000". P scales before it rounds, so -0.0125 under P1 is -1.25, a tie that
    // goes away from zero to -1.3. G turns to exponent form once the exponent reaches the
    // precision: 100000 has exponent 5, so G5 writes "1E+05". The float 123456789.0f really holds
    // 123456792, which F1 shows.
    RunTable({
        // N: thousands separators, two places by default.
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N0}", {-1234}, "-1,234"},
        {"{0:N0}", {999}, "999"},
        {"{0:N0}", {1234.5}, "1,235"},
        {"{0:N0}", {999.5}, "1,000"},
        {"{0:N}", {1234.5678}, "1,234.57"},
        {"{0:N2}", {0.5}, "0.50"},
        {"{0:N1}", {1234567.25f}, "1,234,567.3"},
        // F: exact binary value, ties away from zero.
        {"{0:F2}", {3.14159}, "3.14"},
        {"{0:F2}", {2.675}, "2.67"}, // 2.675 is 2.67499999...
        {"{0:F2}", {1.005}, "1.00"},
        {"{0:F2}", {0.125}, "0.13"}, // an exact tie
        {"{0:F0}", {0.5}, "1"},
        {"{0:F0}", {2.5}, "3"},
        {"{0:F0}", {-2.5}, "-3"},
        {"{0:F1}", {0.05f}, "0.1"},
        {"{0:F2}", {2.675f}, "2.67"},
        {"{0:F2}", {-0.001}, "-0.00"}, // .NET Core keeps the sign of a value that rounds to zero
        {"{0:F3}", {1e-10}, "0.000"},
        {"{0:F0}", {1e20}, "100000000000000000000"},
        {"{0:F1}", {123456789.0f}, "123456792.0"},
        {"{0:f}", {12.0f}, "12.00"},
        // P: times 100, "n %".
        {"{0:P}", {0.125}, "12.50 %"},
        {"{0:P0}", {0.5f}, "50 %"},
        {"{0:P1}", {-0.0125}, "-1.3 %"},
        {"{0:P0}", {12.5}, "1,250 %"},
        // G with a precision: significant digits.
        {"{0:G3}", {3.14159}, "3.14"},
        {"{0:G2}", {0.000012345}, "1.2E-05"},
        {"{0:G17}", {0.1}, "0.10000000000000001"},
        {"{0:G5}", {100000.0}, "1E+05"},
        {"{0:g3}", {1234.0f}, "1.23e+03"},
        // E: six places by default, three exponent digits.
        {"{0:E}", {12345.678}, "1.234568E+004"},
        {"{0:e2}", {0.000123}, "1.23e-004"},
        {"{0:E2}", {-0.0}, "-0.00E+000"},
    });
}

// A "0" forces a digit while "#" shows one only where it is significant, so 0 under "#" gives an
// empty text. Sections split by ";" serve positive, negative and zero values in that order; the
// negative section supplies its own sign, so -5 under "0;(0);zero" gives "(5)" without a minus.
TEST(FormatTest, CustomNumericFormats) {
    // A comma between digit placeholders groups by thousands, while a trailing one divides:
    // 1234567 under "0,"  is 1234.567 and rounds to 1235. A percent sign multiplies by 100 and a
    // per mille sign by 1000 before rounding, so 0.0123 becomes 12.3 and then 12. Quotes and the
    // backslash turn a placeholder such as "#" into plain text.
    RunTable({
        {"{0:00}", {5}, "05"},
        {"{0:00}", {123}, "123"},
        {"{0:00}", {-5}, "-05"},
        {"{0:00}:{1:00}:{2:00}", {1, 2, 3}, "01:02:03"},
        {"{0:00}", {7.6f}, "08"},
        {"{1:0.##}", {0, 2.5f}, "2.5"},
        {"{1:0.##}", {0, 2.0f}, "2"},
        {"{1:0.##}", {0, 0.0f}, "0"},
        // Custom formats round the 7 (float) or 15 (double) significant digits half away
        // from zero, so these differ from F2 above.
        {"{0:0.##}", {2.675f}, "2.68"},
        {"{0:0.##}", {2.675}, "2.68"},
        {"{0:0.##}", {1.005f}, "1.01"},
        {"{0:0.###}", {1.0005}, "1.001"},
        {"{0:0.##}", {1.23456f}, "1.23"},
        {"{0:#,##0}", {1234567}, "1,234,567"},
        {"{0:#,##0}", {12}, "12"},
        {"{0:#,##0}", {0}, "0"},
        {"{0:#,##0}", {-1234}, "-1,234"},
        {"{0:#,#}", {1234567.89}, "1,234,568"},
        {"{0:0,0}", {1234}, "1,234"},
        {"{0:0,}", {1234567}, "1235"}, // a comma before the point scales by 1000
        {"{0:0.0}", {3}, "3.0"},
        {"{0:0.0}", {0.25f}, "0.3"},
        {"{0:0.0}", {-0.25}, "-0.3"},
        {"{0:#}", {5}, "5"},
        {"{0:#}", {0}, ""},
        {"{0:#}", {1.5}, "2"},
        {"{0:#.##}", {0.001}, ""},
        {"{0:000.00}", {3.14159}, "003.14"},
        {"{0:000.00}", {-3.14159}, "-003.14"},
        {"{0:00.00}", {0.5}, "00.50"},
        {"{0:.00}", {0.5}, ".50"},
        {"{0:0.00}", {-0.001}, "-0.00"},
        {"{0:0 pts}", {10}, "10 pts"},
        {"{0:'#'0}", {5}, "#5"},
        {"{0:\"x\"0}", {5}, "x5"},
        {"{0:\\#0}", {5}, "#5"},
        {"{0:0%}", {0.25}, "25%"},
        {"{0:0.0%}", {0.1234}, "12.3%"},
        {"{0:0\xE2\x80\xB0}", {0.0123}, "12\xE2\x80\xB0"}, // per mille
        {"{0:0;(0);zero}", {-5}, "(5)"},
        {"{0:0;(0);zero}", {0}, "zero"},
        {"{0:0;(0);zero}", {5}, "5"},
        {"{0:0;(0)}", {-2.5}, "(3)"},
        {"{0:0.00E+00}", {12345.0}, "1.23E+04"},
        {"{0:0.0e0}", {0.00123}, "1.2e-3"},
        {"{0:0E+0}", {0}, "0E+0"},
        {"{0:0.###}", {123456789012.0}, "123456789012"},
        {"{0:0}", {1e20f}, "100000000000000000000"},
    });
}

TEST(FormatTest, FormatValueIsToString) {
    EXPECT_EQ(FormatValue(1234567, "N0"), "1,234,567");
    EXPECT_EQ(FormatValue(0.5f), "0.5");
    // An empty specifier means the same as none.
    EXPECT_EQ(FormatValue(42, ""), "42");
    EXPECT_EQ(FormatValue(3.14159f, "0.00"), "3.14");
    EXPECT_EQ(FormatValue("s", "F2"), "s");
    EXPECT_THROW(FormatValue(1.0, "D2"), FormatError);
}

TEST(FormatTest, BadCompositesThrowNamingTheFormat) {
    // The expected text stays empty because no row may return. Spaces are allowed around the comma
    // but not before the index, so "{ 0}" fails although "{0 ,4}" works. D and X refuse
    // floating-point values even when they are whole, such as 2.0, and R refuses integers.
    const std::vector<Case> bad = {
        {"{0", {1}, ""},         {"{", {1}, ""},       {"abc {0", {1}, ""}, {"{0}", {}, ""},     {"{1}", {1}, ""},
        {"{2} {0}", {1, 2}, ""}, {"}", {}, ""},        {"a}b", {}, ""},     {"{a}", {1}, ""},    {"{ 0}", {1}, ""},
        {"{-1}", {1}, ""},       {"{0,}", {1}, ""},    {"{0,x}", {1}, ""},  {"{0:0{}", {1}, ""}, {"{0 x}", {1}, ""},
        {"{0:D}", {1.5f}, ""},   {"{0:X}", {2.0}, ""}, {"{0:Q}", {1}, ""},  {"{0:R}", {1}, ""},  {"{0:C}", {1.0}, ""},
        {"{9999999}", {1}, ""},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.format);
        try {
            RunCase(c);
            ADD_FAILURE() << "no FormatError";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.format + "\""), std::string::npos) << e.what();
        }
    }
}

TEST(FormatTest, ErrorMessagesSayWhatIsWrong) {
    // These messages are compared whole, so a change of wording has to be made here as well.
    try {
        Format("{1}", 5);
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "Format string \"{1}\" is invalid: index 1 is out of range: 1 argument given");
    }
    try {
        // Positions count from 0: "total " takes up 0 to 5, which puts the open brace at 6.
        Format("total {0", 5);
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "Format string \"total {0\" is invalid: the item at position 6 is not closed by '}'");
    }
    try {
        Format("{0:D}", 1.5);
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(),
                     "Format string \"{0:D}\" is invalid: item {0}: format specifier \"D\" is invalid for a double");
    }
}

TEST(FormatTest, VariadicFrontEnd) {
    EXPECT_EQ(Format("no args"), "no args");
    EXPECT_EQ(Format("{0}/{1}", 3, 7), "3/7");
    const std::string name = "Chef";
    EXPECT_EQ(Format("Hello, {0}! You have {1:N0} coins.", name, 12500), "Hello, Chef! You have 12,500 coins.");
    // A long, an unsigned and a short can share one call, each formatted by its own item.
    EXPECT_EQ(Format("{0:00}:{1:00}:{2:00}", 2L, 5u, static_cast<short>(9)), "02:05:09");
}
