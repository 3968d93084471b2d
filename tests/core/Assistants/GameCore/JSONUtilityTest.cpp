/*
 * Checks a JSON reader and writer that meet in one variant type, Value, which can hold a List or
 * an insertion-ordered Map. Deserialize is lenient about commas and trailing text, and reports a
 * text it cannot read as a null Value instead of throwing. Serialize writes compact text with
 * non-ASCII characters escaped. Both sides enforce the same nesting limit but fail differently,
 * and a round trip test ties them together.
 */
#include "core/Assistants/GameCore/JSONUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

using Value = JSONUtility::Value;
using List = JSONUtility::List;
using Map = JSONUtility::Map;

namespace {

// Builds depth opening characters followed by as many closing ones, so '[' , ']' and 2 give
// \"[[]]\".
std::string Nested(char open, char close, int depth) {
    return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}

} // namespace

TEST(JSONUtilityTest, ReadsScalarsIntoTheirKinds) {
    // A number without a point or exponent becomes an integer and 2.5 a double; the typed
    // accessors below depend on that choice.
    const Value value = JSONUtility::Deserialize("[1,2.5,\"a\",true,null]");
    ASSERT_TRUE(value.IsList());
    const List& list = value.AsList();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].AsInteger(), 1);
    EXPECT_EQ(list[1].AsDouble(), 2.5);
    EXPECT_EQ(list[2].AsString(), "a");
    EXPECT_TRUE(list[3].AsBool());
    EXPECT_TRUE(list[4].IsNull());
}

TEST(JSONUtilityTest, ReadsObjectsInOrderWithRepeatedKeysReplaced) {
    const Value value =
        JSONUtility::Deserialize(" {\"name\" : \"Ann\",\n\t\"score\":10, \"name\":\"Bo\", \"tags\":[]}\r\n");
    ASSERT_TRUE(value.IsMap());
    const Map& map = value.AsMap();
    // Four members are read but \"name\" occurs twice, which leaves three entries.
    ASSERT_EQ(map.size(), 3u);
    auto it = map.begin();
    EXPECT_EQ(it->key, "name");
    EXPECT_EQ(it->value.AsString(), "Bo"); // replaced in place, first position kept
    ++it;
    EXPECT_EQ(it->key, "score");
    ++it;
    EXPECT_EQ(it->key, "tags");
    EXPECT_TRUE(it->value.AsList().empty());
    EXPECT_EQ(map.Find("score")->AsInteger(), 10);
    // A missing key gives a null pointer, so callers must test the result of Find before using it.
    EXPECT_EQ(map.Find("missing"), nullptr);
}

TEST(JSONUtilityTest, LenientReadings) {
    struct Case {
        const char* text;
        const char* expected; // the value written back
    };
    const Case cases[] = {
        {"[,1,,2,]", "[1,2]"}, // commas are skipped
        {"[1 2]", "[1,2]"},    // and may be missing
        {"{,\"a\":1,,\"b\":2,}", "{\"a\":1,\"b\":2}"},
        {"[1] trailing words", "[1]"}, // text after the first value is ignored
        {"{\"a\":{\"b\":[{}]}}", "{\"a\":{\"b\":[{}]}}"},
        {"\"a\\qb\"", "\"ab\""}, // an unknown escape letter is dropped
        {"  true ", "true"},
        {"null", "null"},
    };
    // Comparing the text written back checks the whole structure at once, and shows that the
    // leniency does not leak into the output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JSONUtility::Serialize(JSONUtility::Deserialize(c.text)), c.expected);
    }
}

TEST(JSONUtilityTest, UnreadableTextsGiveNothing) {
    // A failure at any depth discards the whole result; no partly filled list or object is
    // returned.
    const char* cases[] = {
        "",
        "   ",
        "{\"a\":1", // no closing brace
        "[1,2",     // no closing bracket
        "\"abc",    // no closing quote
        "[\"abc]",
        "\"abc\\",   // escape at the end
        "\"\\u12\"", // short escape
        "\"\\u12",
        "\"\\u12G4\"", // not hexadecimal
        "xyz",
        "[tru]",
        "[1:2]", // a colon where a value belongs
        "[}]",
        "{1:2}",     // a key that is not a text
        "{\"a\" 1}", // no colon
        "{\"a\":}",  // no value
        "{\"a\":xyz}",
        "[[1,2],[3,]", // inner failure fails the whole text
        "{\"a\":[1,{\"b\":2]}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // The valid text \"null\" gives the same result, so a caller cannot tell the two apart
        // from the Value alone.
        EXPECT_TRUE(JSONUtility::Deserialize(text).IsNull());
    }
}

TEST(JSONUtilityTest, ReadsNumbers) {
    struct Case {
        const char* text;
        Value expected;
    };
    // A word is read as an integer where it can be. 9223372036854775807 is the largest 64-bit
    // value, and one more falls back to a double, which holds 2^63 exactly. An unreadable number
    // word gives zero and not a failed text, unlike an unreadable word such as \"xyz\".
    const Case cases[] = {
        {"7", Value(7)},
        {"-3", Value(-3)},
        {"007", Value(7)},
        {"2.50", Value(2.5)},
        {"-.5", Value(-0.5)},
        {"1.5e2", Value(150.0)},
        {"12abc", Value(0)},   // unreadable integer word: 0
        {"1.2.3", Value(0.0)}, // unreadable double word: 0.0
        {"-", Value(0)},
        {"9223372036854775807", Value(std::numeric_limits<std::int64_t>::max())},
        // Valid JSON numbers that a 64-bit integer cannot hold keep their value as doubles.
        {"1e3", Value(1000.0)},
        {"-2E-2", Value(-0.02)},
        {"9223372036854775808", Value(9223372036854775808.0)},
        {"1e", Value(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JSONUtility::Deserialize(c.text), c.expected);
    }
}

TEST(JSONUtilityTest, ReadsEscapes) {
    struct Case {
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u00E9")", "A\xC3\xA9\xC3\xA9"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"}, // a surrogate pair is one character
        {R"("\ud83d!")", "\xEF\xBF\xBD!"},         // a lone surrogate is U+FFFD
        {R"("\ude00\ud83d\u0041")", "\xEF\xBF\xBD\xEF\xBF\xBD"
                                    "A"},
        {R"("\u0000")", std::string(1, '\0')},
        {"\"caf\xC3\xA9 {[,:]}\"", "caf\xC3\xA9 {[,:]}"}, // raw characters pass through
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Value value = JSONUtility::Deserialize(c.text);
        // Stops the test here on a failed read, since AsString needs a Value that holds a string.
        ASSERT_TRUE(value.IsString());
        EXPECT_EQ(value.AsString(), c.expected);
    }
}

TEST(JSONUtilityTest, NestingIsLimited) {
    const int limit = JSONUtility::maxDepth;
    EXPECT_TRUE(JSONUtility::Deserialize(Nested('[', ']', limit)).IsList());
    // One level past the limit makes the whole text unreadable, so the result is null and not a
    // cut-off list.
    EXPECT_TRUE(JSONUtility::Deserialize(Nested('[', ']', limit + 1)).IsNull());
    // Objects count towards the limit as lists do; this builds limit + 1 of them around the value
    // 1.
    std::string objects;
    for (int i = 0; i < limit + 1; ++i)
        objects += "{\"a\":";
    objects += "1" + std::string(static_cast<std::size_t>(limit + 1), '}');
    EXPECT_TRUE(JSONUtility::Deserialize(objects).IsNull());
    // Far past the limit the reader stops early instead of running out of stack.
    EXPECT_TRUE(JSONUtility::Deserialize(std::string(1000000, '[')).IsNull());

    // The innermost empty list is already one level, so the loop starts at 1 and adds limit - 1
    // more.
    Value deep = List{};
    for (int i = 1; i < limit; ++i)
        deep = List{deep};
    EXPECT_EQ(JSONUtility::Serialize(deep), Nested('[', ']', limit));
    // The writer throws where the reader returns null, so code that saves deep values must be
    // ready for the exception.
    EXPECT_THROW(JSONUtility::Serialize(List{deep}), std::length_error);
}

TEST(JSONUtilityTest, WritesStringsWithEscapes) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"line\nfeed", R"("line\nfeed")"},
        {"\"q\" \\ /", R"("\"q\" \\ /")"},
        {"\b\f\r\t", R"("\b\f\r\t")"},
        {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
        {"caf\xC3\xA9", R"("caf\u00e9")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
        {"bad\xFF", R"("bad\ufffd")"},               // a byte that is not UTF-8
        {"\xC3", R"("\ufffd")"},                     // a cut sequence
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"}, // an encoded surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(JSONUtility::Serialize(c.text), c.expected);
    }
    // Strings nested in a Map go through the same escaping as a string at the top.
    EXPECT_EQ(JSONUtility::Serialize(Map{{"k", "a\nb"}}), R"({"k":"a\nb"})");
}

TEST(JSONUtilityTest, WritesValues) {
    struct Case {
        Value value;
        const char* expected;
    };
    // The largest unsigned value must not pass through a signed integer, or it would come out as
    // -1. An unsigned char is written as a number but a char as text. Widened to double, 0.1f
    // would print as 0.10000000149011612. In the last row the second \"b\" replaces the first
    // value and keeps its place ahead of \"a\".
    const Case cases[] = {
        {Value(), "null"},
        {Value(static_cast<const char*>(nullptr)), "null"},
        {true, "true"},
        {false, "false"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {static_cast<unsigned char>(200), "200"},
        {0.1f, "0.1"}, // a float's own shortest form, not the double's
        {2.5, "2.5"},
        {1e20, "1E+20"},
        {std::nan(""), "null"}, // JSON has no NaN or infinity
        {-std::numeric_limits<float>::infinity(), "null"},
        {'x', "\"x\""},
        {List{1, "two", List{}, Map{}}, "[1,\"two\",[],{}]"},
        {Map{{"b", 1}, {"a", List{true, Value()}}, {"b", 2}}, "{\"b\":2,\"a\":[true,null]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(JSONUtility::Serialize(c.value), c.expected);
    }
}

TEST(JSONUtilityTest, WrittenTextsReadBack) {
    Map record;
    record.Set("id", "friend-7");
    record.Set("name", "Zo\xC3\xAB \"Z\"\n\xF0\x9F\x98\x80");
    // Too large for 32 bits, so a narrower integer anywhere on the way would change it.
    record.Set("score", 123456789012LL);
    record.Set("ratio", 0.125);
    // Written with an exponent, so this also checks that the reader accepts the writer's exponent
    // form.
    record.Set("big", 1e300);
    record.Set("flags", List{true, false, Value()});
    record.Set("nested", Map{{"k", List{Map{{"x", -1}}}}});
    const Value value(record);

    const std::string text = JSONUtility::Serialize(value);
    EXPECT_EQ(JSONUtility::Deserialize(text), value);
    // Writing the value again must give identical text, which also fixes the member order and the
    // form of the numbers.
    EXPECT_EQ(JSONUtility::Serialize(JSONUtility::Deserialize(text)), text);
}

TEST(JSONUtilityTest, MapSetAndFind) {
    Map map;
    EXPECT_TRUE(map.empty());
    map.Set("a", 1);
    map.Set("b", 2);
    // Setting an existing key replaces its value without adding an entry or moving it to the end.
    map.Set("a", 3);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->key, "a");
    EXPECT_EQ(map.Find("a")->AsInteger(), 3);
    EXPECT_TRUE(map.Contains("b"));
    EXPECT_FALSE(map.Contains("c"));
    // Asking for the wrong kind throws instead of converting, so check the kind first when the
    // input is not known.
    EXPECT_THROW(map.Find("b")->AsMap(), std::bad_variant_access);
}
