/*
 * Checks path building, existence and listing below assets/StreamingAssets, using a small tree in
 * a temporary folder. Paths that lead outside or are malformed are refused by all three calls with
 * a logged error, whereas listing a valid but absent folder throws.
 */
#include "engine/data/StreamingAssets.h"

#include "engine/base/Log.h"
#include "engine/base/PathPart.h"

#include "tests/engine/TempFolder.h"

#include <gtest/gtest.h>

using engine::StreamingAssets;

namespace {

class StreamingAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StreamingAssets::SetRoot(temp / "assets");
        temp.Write("assets/StreamingAssets/Android/bundles/table", "bundle");
        temp.Write("assets/StreamingAssets/Android/bundles/chair.manifest", "m");
        temp.Write("assets/StreamingAssets/Android/items/door/op0", "o");
        // A real file just outside the folder, so a false result for it comes from the refusal and
        // not from its absence.
        temp.Write("assets/outside", "x");
    }

    TempFolder temp;
    engine::LogRecorder log;
};

TEST_F(StreamingAssetsTest, PathsExistenceAndListing) {
    const auto root = temp / "assets" / "StreamingAssets";
    EXPECT_EQ(StreamingAssets::streamingAssetsPath(), root);
    EXPECT_EQ(StreamingAssets::Path("Android/bundles/table"), root / "Android" / "bundles" / "table");
    EXPECT_EQ(StreamingAssets::Path(""), root);
    EXPECT_TRUE(StreamingAssets::Exists("Android/bundles/table"));
    // Folders count as existing, not just files.
    EXPECT_TRUE(StreamingAssets::Exists("Android/items"));
    EXPECT_FALSE(StreamingAssets::Exists("Android/bundles/sofa"));

    const auto entries = StreamingAssets::List("Android/bundles");
    ASSERT_EQ(entries.size(), 2u);
    // Entries are sorted by name: table was written first but is listed second.
    EXPECT_EQ(entries[0].name, "chair.manifest");
    EXPECT_EQ(entries[1].name, "table");
    EXPECT_EQ(StreamingAssets::List("").size(), 1u);
    EXPECT_THROW(StreamingAssets::List("Android/missing"), engine::IoError);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StreamingAssetsTest, PathsOutsideTheFolderAreRefused) {
    // Both paths to "outside" lead to an existing file: "Android/../../outside" climbs from
    // Android through StreamingAssets into assets.
    const char* paths[] = {"../outside",       "Android/../../outside", "/etc",
                           "Android\\bundles", "Android//bundles",      "Android/bundles/"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_FALSE(StreamingAssets::Path(path).has_value());
        EXPECT_FALSE(StreamingAssets::Exists(path));
        EXPECT_TRUE(StreamingAssets::List(path).empty());
        // Path, Exists and List each report the refusal once.
        EXPECT_EQ(log.Count(engine::LogType::Error), 3);
        EXPECT_TRUE(log.Contains("StreamingAssets: refused the path " + engine::QuoteForLog(path) + ": "));
    }
}

} // namespace
