/*
 * Checks how an expect line is parsed and compared with a JSON dump. The tests share one fixed
 * dump, whose fields cover text, numbers, a flag, null, an array and nested objects. Holds turns a
 * comparison into true or false, while the message test reads the text of the ScriptError that
 * Check or Parse throws. Lines leave out the word "expect" and start with the kind of the dump.
 */
#include "app/Expectation.h"

#include "app/ScriptError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// Parsed on the first call and shared read-only after that.
const nlohmann::ordered_json& Dump() {
    static const nlohmann::ordered_json dump = nlohmann::ordered_json::parse(R"({
        "dump": "scene", "name": "Demo 2", "empty": "", "count": 3, "ratio": 0.5, "label": "010",
        "flag": true, "none": null, "list": ["abc", 2, 3],
        "roots": [{"name": "Mover", "components": ["Transform", "DemoMover"], "children": []}]
    })");
    return dump;
}

// A failed comparison and a faulty line both arrive as ScriptError, so they are told apart by the
// "expect failed:" prefix.
bool Holds(const std::string& line) {
    try {
        Expectation::Parse(line).Check(Dump());
        return true;
    } catch (const ScriptError& e) {
        // rfind with position 0 matches only at the start, which makes it a prefix test.
        if (std::string(e.what()).rfind("expect failed:", 0) != 0)
            throw; // a malformed line or a path that leads nowhere is not "false"
        return false;
    }
}

} // namespace

TEST(ExpectationTest, ComparesAsNumbersWhenBothAreNumbersElseAsText) {
    struct Case {
        const char* line;
        bool holds;
    };
    // Quotes around a value are optional, but "" is needed to write an empty one, since nothing
    // after the operator is an error. On an array, contains also accepts part of an element: "ab"
    // is found in "abc".
    const Case cases[] = {
        {"scene.name == Demo 2", true},
        {"scene.name == \"Demo 2\"", true},
        {"scene.name != Demo 2", false},
        {"scene.name == demo 2", false},
        {"scene.name < Demo 3", true}, // text order
        {"scene.empty == \"\"", true},
        {"scene.count == 3.0", true},
        {"scene.count < 10", true}, // as text "3" > "10"; as numbers it holds
        {"scene.count >= 4", false},
        {"scene.count > 2.5", true},
        {"scene.ratio <= 0.5", true},
        {"scene.label == 10", true}, // a string that reads as a number compares as one
        {"scene.label == 010", true},
        {"scene.flag == true", true},
        {"scene.flag != false", true},
        {"scene.none == null", true},
        {"scene.list.1 == 2", true},
        {"scene.list contains ab", true},
        {"scene.list contains 3", true},
        {"scene.list contains 4", false},
        {"scene.name contains mo 2", true},
        {"scene.name contains Demo 3", false},
        {"scene.roots contains DemoMover", true}, // nested
        {"scene.roots.0.components.1 == DemoMover", true},
        {"scene.dump == scene", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Holds(c.line), c.holds);
    }
}

TEST(ExpectationTest, MessagesNameBothValuesOrTheMissingPart) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The first two lines are well formed and compare false; the others fail on their path or
    // their syntax. The list has 3 elements, so its last index is 2 and index 3 is refused.
    const Case cases[] = {
        {"scene.count > 7", "expect failed: scene.count is 3, expected > \"7\""},
        {"scene.name == Demo", "expect failed: scene.name is \"Demo 2\", expected == \"Demo\""},
        {"scene.nmae == Demo", "scene has no field 'nmae' (fields: dump, name, empty, count"},
        {"scene.list.3 == 1", "scene.list has 3 elements, no index 3"},
        {"scene.list.first == 1", "scene.list is an array; 'first' is not an index"},
        {"scene.name.length == 1", "scene.name is string \"Demo 2\", it has no field 'length'"},
        {"scene..name == 1", "'scene..name' has an empty path segment"},
        {"scene.name. == 1", "has an empty path segment"},
        {"scene.name ~= Demo", "unknown operator '~='"},
        {"scene.name ==", "no value after '=='"},
        {"scene.name", "expected 'expect WHAT.PATH OP VALUE'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            Expectation::Parse(c.line).Check(Dump());
            // Reached only when nothing was thrown, which means the line passed although it had to
            // fail.
            ADD_FAILURE() << "held";
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ExpectationTest, KindIsTheFirstSegment) {
    EXPECT_EQ(Expectation::Parse("board.cells.0 == 1").Kind(), "board");
    // A path of the kind alone, without a dot, still parses.
    EXPECT_EQ(Expectation::Parse("scene == 1").Kind(), "scene");
}

TEST(ExpectationTest, ReadNumberTakesDecimalNotationOnly) {
    EXPECT_EQ(Expectation::ReadNumber("-2.5e1"), -25.0);
    EXPECT_EQ(Expectation::ReadNumber("7"), 7.0);
    // "1e999" is well-formed decimal notation but too large for a double, so it is refused like
    // the rest instead of becoming infinity.
    for (const char* text : {"", "0x10", "inf", "NaN", "Infinity", "1e999", "1,5", "--1", "1 2"})
        EXPECT_EQ(Expectation::ReadNumber(text), std::nullopt) << text;
}
