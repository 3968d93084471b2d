/*
 * Checks how the folder for persistent data is chosen and when it is created. DataFolder::Resolve
 * gets its inputs as arguments and can be tested with plain tables, while persistentDataPath reads
 * the environment and an override kept between calls. Tests of the latter therefore set the
 * override themselves and change variables through ScopedEnv, which puts the old values back.
 */
#include "engine/data/DataFolder.h"

#include "engine/base/FileSystem.h"

#include "tests/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using engine::DataFolder;
using engine::DataFolderError;

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string because setenv may invalidate the pointer from getenv.
    // A null value unsets the variable, which is not the same as setting it to "".
    ScopedEnv(const char* variable, const char* value) : name(variable) {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, so it is removed again; a
        // variable that was set but empty gets its empty value back.
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    // The pointer is kept without a copy and is needed again in the destructor, so the name has to
    // outlive the object. String literals do.
    const char* name;
    std::optional<std::string> previous;
};

TEST(DataFolderTest, ChoosesTheFolderByTheRule) {
    struct Case {
        const char* what;
        const char* given;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A null pointer stands for an unset variable. Unset, empty and relative XDG_DATA_HOME all
    // fall back to HOME, and the name "bistro" is added to both, but not to a folder given on the
    // command line.
    const Case cases[] = {
        {"--data-dir wins", "/srv/data", "/xdg", "/home/u", "/srv/data"},
        {"XDG_DATA_HOME when set", "", "/xdg", "/home/u", "/xdg/bistro"},
        {"XDG_DATA_HOME set but empty", "", "", "/home/u", "/home/u/.local/share/bistro"},
        {"XDG_DATA_HOME unset", "", nullptr, "/home/u", "/home/u/.local/share/bistro"},
        {"XDG_DATA_HOME relative is ignored", "", "rel/xdg", "/home/u", "/home/u/.local/share/bistro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DataFolder::Resolve(c.given, c.xdg, c.home), std::filesystem::path(c.expected));
    }
}

TEST(DataFolderTest, NoFolderIsAClearError) {
    const char* homes[] = {nullptr, ""};
    for (const char* home : homes) {
        SCOPED_TRACE(home ? "HOME empty" : "HOME unset");
        try {
            DataFolder::Resolve("", "", home);
            // Reached only if Resolve did not throw; without it the test would pass silently.
            ADD_FAILURE() << "no error";
        } catch (const DataFolderError& e) {
            EXPECT_STREQ(e.what(), "no data folder: XDG_DATA_HOME is not an absolute folder and HOME is not set; "
                                   "give one with --data-dir DIR");
        }
    }
}

TEST(DataFolderTest, PersistentPathFollowsTheEnvironmentAndIsCreated) {
    TempFolder temp;
    ScopedEnv xdg("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", temp.Path().c_str());
    // An empty override clears one that an earlier test in the same process may have left, so that
    // the environment decides.
    DataFolder::SetOverride({});
    const auto expected = temp / ".local" / "share" / "bistro";
    EXPECT_EQ(DataFolder::persistentDataPath(), expected);
    EXPECT_TRUE(engine::FileSystem::IsFolder(expected));
}

TEST(DataFolderTest, RelativeOverrideIsPinnedToTheFolderItWasGivenIn) {
    TempFolder temp;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    DataFolder::SetOverride("save");
    // The working folder is put back before the path is read. An override stored as the relative
    // "save" would now point into the old folder instead of temp.
    std::filesystem::current_path(before);
    EXPECT_EQ(DataFolder::persistentDataPath(), temp / "save");
    EXPECT_TRUE(engine::FileSystem::IsFolder(temp / "save"));
    DataFolder::SetOverride(temp / "other");
    EXPECT_EQ(DataFolder::persistentDataPath(), temp / "other");
}

} // namespace
