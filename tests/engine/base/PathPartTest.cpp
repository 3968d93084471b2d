/*
 * Checks the rules that decide whether a name may become part of a file path. One table tests
 * single components, a second tests relative paths made of several components, and the last test
 * joins a name to a base directory and reads the log through a recorder.
 */
#include "engine/base/PathPart.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathPartTest, SinglePathComponents) {
    struct Case {
        // A std::string, not a C string, so that a row can hold an embedded NUL.
        std::string name;
        bool single;
    };
    // Dots are refused only when the whole name is "." or "..", so "..." passes. Spaces are fine
    // inside a name but not at its ends.
    const Case cases[] = {
        {"chair", true},      {"Chef Marco", true},
        {"op.0", true},       {"...", true},
        {".hidden", true},    {"caf\xc3\xa9", true},
        {"", false},          {".", false},
        {"..", false},        {"a/b", false},
        {"/", false},         {"a\\b", false},
        {"..\\..\\x", false}, {std::string("a\0b", 3), false},
        {" chair", false},    {"chair ", false},
        {"chair\n", false},   {"\t", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::QuoteForLog(c.name));
        EXPECT_EQ(engine::IsSinglePathComponent(c.name), c.single);
    }
}

TEST(PathPartTest, RelativePaths) {
    struct Case {
        const char* path;
        bool inside;
    };
    const Case cases[] = {
        {"Levels/level_00000001", true},
        {"a", true},
        {"a/.b/c", true},
        {"", false},
        {"/a", false},
        {"a/../b", false},
        {"a/..", false},
        {"..", false},
        {"a\\b", false},
        {"a//b", false},
        {"a/", false},
        {"a/./b", false},
        {"a/ b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A null result means the path is acceptable; otherwise the result is non-null.
        EXPECT_EQ(engine::RelativePathProblem(c.path) == nullptr, c.inside);
    }
}

TEST(PathPartTest, JoinRefusesAndLogsABadName) {
    // Must exist before the joins, so that it sees what they log.
    engine::LogRecorder log;
    EXPECT_EQ(engine::JoinPathPart("/data/bundles", "chair", "bundle"), std::filesystem::path("/data/bundles/chair"));
    EXPECT_FALSE(engine::JoinPathPart("/data/bundles", "../../etc\npasswd", "bundle").has_value());
    // A count of one also shows that the accepted join logged nothing.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, engine::LogType::Error);
    // The name is quoted with its control byte escaped: it cannot start a forged log line.
    EXPECT_EQ(log.Lines()[0].text, "refused bundle name \"../../etc\\x0apasswd\": it contains a path separator");
}

} // namespace
