/*
 * Checks typed reading from a JSON tree and the writers that go with it. Parse checks the nesting
 * depth and returns the tree; a JsonMapper wraps that tree with its file name, operator[] steps to
 * a field or element, and the As methods convert the value found there. A failure throws JsonError
 * with the file and the JSON pointer of the place, which ErrorOf turns into text so that tables
 * can compare it. The write tests read their output back to show that both directions agree.
 */
#include "engine/base/JsonMapper.h"

#include "engine/base/EnumTable.h"

#include "tests/engine/DeepJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

using engine::JsonError;
using engine::JsonMapper;
using Json = nlohmann::ordered_json;

namespace {

enum class Color { Red = 0, Green = 1, Unknown = 100 };
// 7 has no name here, so it tests the fallback to a number, and "Blue" is a name that must be
// refused.
inline constexpr engine::EnumName<Color> kColorNames[] = {
    {Color::Red, "Red"}, {Color::Green, "Green"}, {Color::Unknown, "Unknown"}};
inline constexpr engine::EnumTable<Color> kColors{"Color", kColorNames};

struct Cell {
    int x = 0;
    int y = 0;
};

// A grid coordinate written as [x, y].
const engine::JsonConverter<Cell> kCellAsPair{
    [](const JsonMapper& m) {
        // Tested before any element is read, so [1] is reported as a bad pair at /quests/0/at and
        // not as a missing element 1. Fail throws, so the line below can count on two elements.
        if (!m.IsArray() || m.Size() != 2)
            m.Fail("expected [x, y]");
        // The std::size_t index selects an array element, whereas a text index selects a field.
        return Cell{m[std::size_t{0}].AsInt(), m[std::size_t{1}].AsInt()};
    },
    [](Json& out, const Cell& c) {
        out = Json::array({c.x, c.y});
    },
};

std::string ErrorOf(const std::function<void()>& read) {
    // Catches JsonError alone; any other exception escapes and fails the test. A read that
    // succeeds gives "no error", which matches none of the expected messages.
    try {
        read();
    } catch (const JsonError& e) {
        return e.what();
    }
    return "no error";
}

TEST(JsonMapperTest, ReadsARecordField) {
    const Json doc = JsonMapper::Parse(R"({"name": "Fries", "price": 120, "weight": 0.25, "color": "Green",
        "tint": 100, "odd": "7", "on": true, "at": [3, -4], "tags": {"b": 1, "a": 2}})",
                                       "story.json");
    const JsonMapper record(doc, "story.json");
    EXPECT_EQ(record["name"].AsString(), "Fries");
    EXPECT_EQ(record["price"].AsInt(), 120);
    // An integer may be read as a double, but not the other way round: the next test has AsInt64
    // refuse 3.0.
    EXPECT_EQ(record["price"].AsDouble(), 120.0);
    EXPECT_EQ(record["weight"].AsFloat(), 0.25f);
    EXPECT_EQ(record["color"].AsEnum(kColors), Color::Green);
    // An enum may be stored as a name, as a number like this 100, or as a number in text like the
    // "7" of the next check.
    EXPECT_EQ(record["tint"].AsEnum(kColors), Color::Unknown);
    EXPECT_EQ(record["odd"].AsEnum(kColors), static_cast<Color>(7));
    EXPECT_TRUE(record["on"].AsBool());
    const Cell at = record["at"].As(kCellAsPair);
    EXPECT_EQ(at.x, 3);
    EXPECT_EQ(at.y, -4);
    // The keys come in the order of the document, not sorted, because the tree is an ordered_json.
    EXPECT_EQ(record["tags"].Keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(record.Has("tags"));
    EXPECT_FALSE(record.Find("missing").has_value());
}

// A value of the wrong type is reported at its own pointer. A missing field or element is reported
// at its container, /quests/0 or /quests, since it has no place of its own.
TEST(JsonMapperTest, ErrorsNameTheFileAndTheJsonPointer) {
    const Json doc = JsonMapper::Parse(R"({"quests": [{"price": "ten", "color": "Blue", "at": [1], "n": 3.0,
        "big": 3000000000, "huge": 1e39, "a/b~c": {}}]})",
                                       "story.json");
    const JsonMapper root(doc, "story.json");
    const JsonMapper quest = root["quests"][std::size_t{0}];
    struct Case {
        std::function<void()> read;
        const char* message;
    };
    // In a JSON pointer "~" is written as "~0" and "/" as "~1", so the key "a/b~c" shows up as
    // "a~1b~0c". The "~" has to be replaced first, or the "~1" made from a slash would turn into
    // "~01". The number rows sit just past a type's range: 3000000000 is above 2147483647, and
    // 1e39 is above the largest float, about 3.4e38.
    const Case cases[] = {
        {[&] { quest["price"].AsInt(); }, "story.json: /quests/0/price: expected an integer, got \"ten\""},
        {[&] { quest["missing"]; }, "story.json: /quests/0: missing field \"missing\""},
        {[&] { root["quests"][std::size_t{5}]; }, "story.json: /quests: no element 5 (the array has 1)"},
        {[&] { quest["color"].AsEnum(kColors); }, "story.json: /quests/0/color: expected a Color, got \"Blue\""},
        {[&] { quest["at"].As(kCellAsPair); }, "story.json: /quests/0/at: expected [x, y]"},
        {[&] { quest["n"].AsInt64(); }, "story.json: /quests/0/n: expected an integer, got 3.0"},
        {[&] { quest["big"].AsInt(); }, "story.json: /quests/0/big: 3000000000 is out of range for a 32-bit integer"},
        {[&] { quest["huge"].AsFloat(); }, "story.json: /quests/0/huge: 1e+39 is out of range for a float"},
        {[&] { quest["a/b~c"].AsString(); }, "story.json: /quests/0/a~1b~0c: expected a string, got an object"},
        {[&] { root["quests"]["price"]; }, "story.json: /quests: expected an object, got an array"},
        {[&] { root.AsBool(); }, "story.json: (root): expected true or false, got an object"},
        {[&] { JsonMapper::Parse("{\n  \"a\": [1,\n}", "bad.json"); },
         "bad.json: parse error at line 3, column 1: syntax error while parsing value - unexpected '}'; "
         "expected '[', '{', or a literal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorOf(c.read), c.message);
    }
}

TEST(JsonMapperTest, IntegersAndDoublesReadBackExactly) {
    // 9007199254740993 is 2^53 + 1, which no double can hold; a detour through double would bring
    // it back as 9007199254740992.
    const std::int64_t ints[] = {0, -1, std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max(), 9007199254740993};
    const double doubles[] = {0.1, -0.0, 1e-300, 5e-324, std::numeric_limits<double>::max(), 2.0 / 3.0};
    Json doc = Json::object();
    for (std::size_t i = 0; i < std::size(ints); ++i)
        doc["i" + std::to_string(i)] = ints[i];
    for (std::size_t i = 0; i < std::size(doubles); ++i)
        doc["d" + std::to_string(i)] = doubles[i];
    const Json back = JsonMapper::Parse(doc.dump(), "round.json");
    const JsonMapper m(back, "round.json");
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(m["i" + std::to_string(i)].AsInt64(), ints[i]);
    for (std::size_t i = 0; i < std::size(doubles); ++i) {
        const double d = m["d" + std::to_string(i)].AsDouble();
        // Compares bytes because == takes -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&d, &doubles[i], sizeof d), 0) << doubles[i];
    }
    // 2^64 - 1 fits an unsigned 64-bit integer but not a signed one, where a bare cast would make
    // it -1.
    const Json tooBig = JsonMapper::Parse("18446744073709551615", "x.json");
    EXPECT_EQ(ErrorOf([&] { JsonMapper(tooBig, "x.json").AsInt64(); }),
              "x.json: (root): 18446744073709551615 is too large for a 64-bit integer");
}

TEST(JsonMapperTest, WritesFloatsAsTheirShortestTextAndEnumsByName) {
    struct Case {
        float value;
        const char* text;
    };
    // Widening 0.1f to a double and writing that would give 0.10000000149011612, so the shortest
    // text of the float itself is what is wanted. Whole values keep their ".0", which marks them
    // as floating-point numbers when they are read back.
    const Case cases[] = {
        {0.1f, "0.1"},
        {0.5f, "0.5"},
        {3.0f, "3.0"},
        {-0.0f, "-0.0"},
        {1e20f, "1e+20"},
        {16777216.0f, "16777216.0"},
        // The one float whose shortest text ("7.038531e-26") would read back as its neighbour
        // through a double: written exactly instead.
        {7.038531e-26f, "7.038530691851209e-26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Json out;
        JsonMapper::WriteFloat(out, c.value);
        EXPECT_EQ(out.dump(), c.text);
        const float back = JsonMapper(JsonMapper::Parse(out.dump(), "f.json"), "f.json").AsFloat();
        EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0);
    }

    Json nan;
    // JSON has no text for NaN or infinity, so WriteFloat throws, and it does so before it touches
    // the output.
    EXPECT_THROW(JsonMapper::WriteFloat(nan, std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(JsonMapper::WriteFloat(nan, -std::numeric_limits<float>::infinity()), std::invalid_argument);
    EXPECT_TRUE(nan.is_null()); // nothing was written

    Json record = Json::object();
    // Indexing with a new key creates the field, so the order of these calls is the order of the
    // fields in the dump.
    JsonMapper::WriteEnum(record["color"], Color::Unknown, kColors);
    JsonMapper::WriteEnum(record["other"], static_cast<Color>(7), kColors);
    JsonMapper::Write(record["at"], Cell{2, 5}, kCellAsPair);
    EXPECT_EQ(record.dump(), R"({"color":"Unknown","other":"7","at":[2,5]})");
    const JsonMapper m(record, "r.json");
    EXPECT_EQ(m["other"].AsEnum(kColors), static_cast<Color>(7));
    EXPECT_EQ(m["at"].As(kCellAsPair).y, 5);
}

TEST(JsonMapperTest, NestingDeeperThanTheLimitIsRefusedBeforeATreeIsBuilt) {
    // Wraps a 1 in the given number of arrays: nested(2) is "[[1]]".
    auto nested = [](int levels) {
        return std::string(static_cast<std::size_t>(levels), '[') + "1" +
               std::string(static_cast<std::size_t>(levels), ']');
    };
    // The limit itself is still allowed; one level more fails in the table below.
    EXPECT_EQ(JsonMapper::Parse(nested(JsonMapper::kMaxDepth), "ok.json").dump(), nested(JsonMapper::kMaxDepth));
    // Brackets inside texts are no nesting, after escaped quotes and backslashes too.
    EXPECT_NO_THROW(JsonMapper::Parse(R"(["\\", [{"k": "}}]]"}], "\"[[[["])", "ok.json", 3));
    EXPECT_NO_THROW(JsonMapper::Parse(nested(3), "ok.json", 3));

    struct Case {
        std::string text;
        int limit;
        const char* message;
    };
    const Case cases[] = {
        {nested(JsonMapper::kMaxDepth + 1), JsonMapper::kMaxDepth,
         "deep.json: arrays and objects are nested more than 64 deep at line 1, column 65"},
        {"{\"a\":\n  [{\"b\": [1]}]}", 3,
         "deep.json: arrays and objects are nested more than 3 deep at line 2, column 10"},
        {DeepJson(), JsonMapper::kMaxDepth,
         "deep.json: arrays and objects are nested more than 64 deep at line 1, column 70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorOf([&] { JsonMapper::Parse(c.text, "deep.json", c.limit); }), c.message);
    }
}

} // namespace
