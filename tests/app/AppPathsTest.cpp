/*
 * Checks how the assets folder is chosen among an explicit argument, an environment value, the
 * working folder and two places above the executable, and what error comes back when none serves.
 * Each test builds its own folder tree and passes the candidates in as arguments, so the lookup
 * does not depend on the real environment.
 */
#include "app/AppPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A fresh folder tree per test: root/build/dev/app is where an executable would sit.
class AppPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("bistro-paths-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed skips TearDown, and folders left from it would change which
        // candidate is found.
        fs::remove_all(root);
        exeDir = root / "build" / "dev" / "app";
        cwd = root / "work";
        fs::create_directories(exeDir);
        fs::create_directories(cwd);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root, exeDir, cwd;
};

} // namespace

// Folders are created from the lowest priority to the highest, so each new one has to win over all
// those already there. The last two calls then put the variable above the working folder and the
// argument above the variable, although the folders they name rank lower in the search.
TEST_F(AppPathsTest, AssetsAreFoundInTheDocumentedOrder) {
    const fs::path sourceTree = root / "assets";          // <exe>/../../../assets
    const fs::path buildTree = root / "build" / "assets"; // <exe>/../../assets
    const fs::path local = cwd / "assets";
    fs::create_directories(sourceTree);
    EXPECT_EQ(AppPaths::FindAssets("", nullptr, cwd, exeDir).path, sourceTree);
    fs::create_directories(buildTree);
    EXPECT_EQ(AppPaths::FindAssets("", nullptr, cwd, exeDir).path, buildTree);
    fs::create_directories(local);
    EXPECT_EQ(AppPaths::FindAssets("", "", cwd, exeDir).path, local) << "an empty variable counts as unset";
    EXPECT_EQ(AppPaths::FindAssets("", sourceTree.c_str(), cwd, exeDir).path, sourceTree);
    EXPECT_EQ(AppPaths::FindAssets(buildTree.string(), sourceTree.c_str(), cwd, exeDir).path, buildTree);
}

TEST_F(AppPathsTest, AMissingAssetsFolderIsAnErrorNotAFallThrough) {
    // A usable folder is present on purpose: an explicit choice that is wrong must give an error
    // even though the search would succeed.
    fs::create_directories(cwd / "assets");
    const auto given = AppPaths::FindAssets((root / "nope").string(), nullptr, cwd, exeDir);
    EXPECT_TRUE(given.path.empty());
    EXPECT_NE(given.error.find("(--assets) does not exist"), std::string::npos) << given.error;
    const auto env = AppPaths::FindAssets("", (root / "nope").c_str(), cwd, exeDir);
    EXPECT_TRUE(env.path.empty());
    EXPECT_NE(env.error.find("(BISTRO_ASSETS) does not exist"), std::string::npos) << env.error;

    // Now no candidate exists, since this test never made the two folders above the executable.
    // The error has to list the places tried, beginning with the working folder, and mention the
    // option that helps.
    fs::remove_all(cwd / "assets");
    const auto none = AppPaths::FindAssets("", nullptr, cwd, exeDir);
    EXPECT_TRUE(none.path.empty());
    EXPECT_NE(none.error.find("no assets folder found (tried " + (cwd / "assets").string()), std::string::npos)
        << none.error;
    EXPECT_NE(none.error.find("--assets DIR"), std::string::npos);
}

TEST_F(AppPathsTest, ExecutableFolderIsTheRunningProgramsFolder) {
    // The real location differs between builds, so only its existence and its absolute form can be
    // checked.
    const fs::path folder = AppPaths::ExecutableFolder(nullptr);
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_TRUE(folder.is_absolute());
}
