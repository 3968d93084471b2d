/*
 * Checks how a path without an extension is matched to one file below assets/Resources and
 * returned as text. The fixture sets the static root and fills the folder with names that probe
 * the lookup, such as a stem shared by two files, a stem with a dot and a folder that looks like a
 * file. A resource that is found or simply absent logs nothing; an ambiguous stem, a refused path
 * or an unset root logs one line and yields no value.
 */
#include "engine/data/Resources.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/PathPart.h"

#include "tests/engine/TempFolder.h"

#include <gtest/gtest.h>

using engine::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is the assets folder and the lookup adds Resources itself, so a file directly
        // in assets is already out of reach.
        Resources::SetRoot(temp / "assets");
        Put("Levels/level_00000001.xml", "<Level/>");
        Put("Levels/level_00000002.txt", "two");
        Put("Levels/level_00000002.xml", "<two/>"); // .xml comes before .txt
        Put("Data/blob.bytes", "\x01\x02");
        Put("Data/story.json", "{}");
        Put("Data/table.csv", "a,b");
        Put("Data/README", "no extension");
        // The stem ends at the last dot: "Data/v1.2" finds this file and "Data/v1" does not.
        Put("Data/v1.2.xml", "dotted");
        Put("Data/empty.txt", "");
        Put("Data/two.csv", "1");
        Put("Data/two.tsv", "2");
        Put("Data/folder.json/inner.txt", "a folder is not a file");
        Put("Data/Story.md", "case counts");
        // Real targets for the escaping paths: "Levels/../../../secret" would reach this file and
        // "../secret" the one below it, so a lookup that followed them would return text.
        temp.Write("secret.txt", "outside the Resources folder");
        temp.Write("assets/secret.txt", "outside the Resources folder");
    }
    void Put(const std::string& relative, std::string_view text) { temp.Write("assets/Resources/" + relative, text); }

    TempFolder temp;
    engine::LogRecorder log;
};

TEST_F(ResourcesTest, FindsTheFileByItsStem) {
    struct Case {
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"Levels/level_00000001", "<Level/>"},
        {"Levels/level_00000002", "<two/>"},
        {"Data/blob", "\x01\x02"},
        {"Data/story", "{}"},
        {"Data/table", "a,b"},
        {"Data/README", "no extension"},
        {"Data/v1.2", "dotted"},
        {"Data/Story", "case counts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto text = Resources::LoadText(c.path);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, MissingIsNoneAndEmptyIsEmptyText) {
    const auto empty = Resources::LoadText("Data/empty");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");

    // Each path misses in its own way: no such file, no such folder, a folder with a file-like
    // name, part of a dotted stem, and a plain folder.
    const char* missing[] = {"Levels/level_00000003", "Nowhere/level", "Data/folder", "Data/v1", "Levels"};
    for (const char* path : missing) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::LoadText(path).has_value());
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, SeveralFilesOfOneStemAreAmbiguous) {
    EXPECT_FALSE(Resources::LoadText("Data/two").has_value());
    ASSERT_EQ(log.Lines().size(), 1u);
    // The order that puts .xml before .txt settles nothing between these two extensions, so the
    // lookup names both files instead of picking one.
    EXPECT_EQ(log.Lines()[0].text, "Resources: \"Data/two\" is ambiguous: \"two.csv\", \"two.tsv\"");
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* path;
        const char* problem;
    };
    // A backslash is refused even where the same path with a slash would find a file, and a
    // doubled slash counts as an empty part.
    const Case cases[] = {
        {"../secret", "it leaves its folder (\"..\")"},
        {"Levels/../../../secret", "it leaves its folder (\"..\")"},
        {"/etc/hostname", "it is absolute"},
        {"..\\secret", "it contains a backslash"},
        {"Levels\\level_00000001", "it contains a backslash"},
        {"", "it is empty"},
        {"Levels//level_00000001", "it is empty"},
        {"./Levels/level_00000001", "it names a folder itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each refused path must log exactly one line of its own.
        log.Clear();
        EXPECT_FALSE(Resources::LoadText(c.path).has_value());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, engine::LogType::Error);
        EXPECT_EQ(log.Lines()[0].text, "Resources: refused the path " + engine::QuoteForLog(c.path) + ": " + c.problem);
    }
}

TEST_F(ResourcesTest, WithoutAnAssetsFolderNothingIsFound) {
    Resources::SetRoot({});
    EXPECT_FALSE(Resources::LoadText("Levels/level_00000001").has_value());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Resources: cannot load \"Levels/level_00000001\": no assets folder was set");
}

} // namespace
