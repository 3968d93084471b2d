/*
 * Runs reading, atomic writing, crash recovery, listing and folder creation against a real folder.
 * Each test has its own fixture and with it its own TempFolder, whose Names() gives the entries as
 * one sorted, space-separated string; comparing that string shows whether a write left a temporary
 * file behind. The crash tests arm a hook with CrashNextWriteForTests, and the next WriteAtomic
 * then throws SimulatedCrash and leaves the folder as a real crash would.
 */
#include "engine/base/FileSystem.h"

#include "tests/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using engine::FileSystem;
using engine::IoError;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    TempFolder temp;
};

TEST_F(FileSystemTest, WriteReplacesTheWholeFileAndReadsBackByteForByte) {
    const auto file = temp / "save.bin";
    // The explicit length of 10 keeps what follows the embedded NUL; built from the literal alone,
    // the string would end after "a".
    const std::string bytes("a\0b\r\n\xff end", 10);
    FileSystem::WriteAtomic(file, "a much longer old content that must not leave a tail");
    FileSystem::WriteAtomic(file, bytes);
    EXPECT_EQ(FileSystem::ReadAll(file), bytes);
    EXPECT_EQ(temp.Names(), "save.bin"); // no temporary file left behind
}

TEST_F(FileSystemTest, MissingIsNoneButEmptyIsText) {
    // A missing parent folder counts as a missing file too. A folder at the path is different:
    // ReadIfExists throws EISDIR for it, as a case in the next test shows.
    EXPECT_FALSE(FileSystem::ReadIfExists(temp / "missing").has_value());
    EXPECT_FALSE(FileSystem::ReadIfExists(temp / "missing" / "below").has_value());
    temp.Write("empty", "");
    const auto empty = FileSystem::ReadIfExists(temp / "empty");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");
}

TEST_F(FileSystemTest, FailuresNameThePathAndTheSystemError) {
    struct Case {
        const char* what;
        std::function<void()> run;
        std::filesystem::path path;
        int error;
    };
    temp.Write("file", "x");
    std::filesystem::create_directory(temp / "folder");
    // The error has to carry the path the caller passed: a write into the missing folder "no"
    // reports no/f, not the name of a temporary file.
    const Case cases[] = {
        {"read a missing file", [&] { FileSystem::ReadAll(temp / "missing"); }, temp / "missing", ENOENT},
        {"read a folder", [&] { FileSystem::ReadIfExists(temp / "folder"); }, temp / "folder", EISDIR},
        {"write into a missing folder", [&] { FileSystem::WriteAtomic(temp / "no" / "f", "x"); }, temp / "no" / "f",
         ENOENT},
        {"write over a folder", [&] { FileSystem::WriteAtomic(temp / "folder", "x"); }, temp / "folder", EISDIR},
        {"create a folder over a file", [&] { FileSystem::CreateFolders(temp / "file"); }, temp / "file", ENOTDIR},
        {"list a missing folder", [&] { FileSystem::List(temp / "missing"); }, temp / "missing", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            // Reached when run() returns normally. ADD_FAILURE does not leave the loop, so the
            // remaining cases still run.
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& e) {
            EXPECT_EQ(e.Path(), c.path);
            EXPECT_EQ(e.Code().value(), c.error) << e.Code().message();
            EXPECT_NE(std::string(e.what()).find("'" + c.path.string() + "'"), std::string::npos) << e.what();
        }
    }
    // A failed write cleans up its temporary file.
    EXPECT_EQ(temp.Names(), "file folder");
}

TEST_F(FileSystemTest, CrashMidWriteLeavesTheOldFileWhole) {
    const FileSystem::CrashPoint points[] = {FileSystem::CrashPoint::HalfWritten, FileSystem::CrashPoint::BeforeRename};
    for (const auto point : points) {
        SCOPED_TRACE(static_cast<int>(point));
        const auto file = temp / "prefs.json";
        // Puts the old text back on the second pass too, since the first pass ends with the new
        // one in the file. It must come before the hook is armed, or this write would be the one
        // that crashes.
        FileSystem::WriteAtomic(file, "{\"old\": 1}");
        FileSystem::CrashNextWriteForTests(point);
        EXPECT_THROW(FileSystem::WriteAtomic(file, "{\"new\": 2, \"longer\": true}"), FileSystem::SimulatedCrash);
        EXPECT_EQ(FileSystem::ReadAll(file), "{\"old\": 1}");
        // The crash hook fires once: the next write goes through.
        FileSystem::WriteAtomic(file, "{\"new\": 2}");
        EXPECT_EQ(FileSystem::ReadAll(file), "{\"new\": 2}");
    }
}

TEST_F(FileSystemTest, LeftoverTemporariesOfOneFileAreRemovedAndNothingElse) {
    FileSystem::WriteAtomic(temp / "prefs.json", "{}");
    // This crash leaves one temporary behind, and the file written by hand below is the second,
    // which makes the 2 that the removal must report.
    FileSystem::CrashNextWriteForTests(FileSystem::CrashPoint::HalfWritten);
    EXPECT_THROW(FileSystem::WriteAtomic(temp / "prefs.json", "{\"a\": 1}"), FileSystem::SimulatedCrash);
    temp.Write(".prefs.json.tmp-Ab3xYZ", "an older one");
    // Near misses, each off by one detail: five or seven characters after the dash instead of six,
    // a dot among the six, no leading dot, an X where the dot before "tmp" belongs, another file's
    // temporary, and two names with a different ending.
    const char* kept[] = {".prefs.json.tmp-Ab3xY", ".prefs.json.tmp-Ab3xYZ1", ".prefs.json.tmp-Ab3x.Z",
                          "prefs.json.tmp-Ab3xYZ", ".prefs.jsonXtmp-Ab3xYZ",  ".UserData.json.tmp-Ab3xYZ",
                          ".prefs.json.corrupt",   "prefs.json.corrupt"};
    for (const char* name : kept)
        temp.Write(name, "not a leftover of prefs.json");
    // "Folder" has six letters, so this name fits the pattern; it must stay because it is a
    // folder.
    std::filesystem::create_directory(temp / ".prefs.json.tmp-Folder");
    const std::string before = temp.Names();

    EXPECT_EQ(FileSystem::RemoveLeftoverTemporaries(temp.Path(), "prefs.json"), 2);
    std::string expected = ".UserData.json.tmp-Ab3xYZ .prefs.json.corrupt .prefs.json.tmp-Ab3x.Z .prefs.json.tmp-Ab3xY "
                           ".prefs.json.tmp-Ab3xYZ1 .prefs.json.tmp-Folder .prefs.jsonXtmp-Ab3xYZ prefs.json "
                           "prefs.json.corrupt prefs.json.tmp-Ab3xYZ";
    EXPECT_EQ(temp.Names(), expected) << "before: " << before;
    EXPECT_EQ(FileSystem::ReadAll(temp / "prefs.json"), "{}");
    // A missing folder counts as nothing to remove, whereas List throws ENOENT for one.
    EXPECT_EQ(FileSystem::RemoveLeftoverTemporaries(temp / "missing", "prefs.json"), 0);
}

TEST_F(FileSystemTest, ListIsSortedAndTellsFoldersFromFiles) {
    temp.Write("b.txt", "");
    temp.Write("A/inner", "");
    temp.Write("a", "");
    // The order goes by character code, so "A" (65) comes before "a" (97). "inner" is not among
    // the three entries: the listing does not descend into folders.
    const auto entries = FileSystem::List(temp.Path());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "A");
    EXPECT_TRUE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, "a");
    EXPECT_FALSE(entries[1].isFolder);
    EXPECT_EQ(entries[2].name, "b.txt");
    EXPECT_TRUE(FileSystem::IsFolder(temp / "A"));
    EXPECT_TRUE(FileSystem::IsFile(temp / "a"));
    EXPECT_FALSE(FileSystem::Exists(temp / "c"));
}

TEST_F(FileSystemTest, CreateFoldersMakesParentsAndAcceptsAnExistingFolder) {
    FileSystem::CreateFolders(temp / "x" / "y" / "z");
    // The repeated call finds the whole chain in place and must succeed; a file at the path would
    // give ENOTDIR instead.
    FileSystem::CreateFolders(temp / "x" / "y" / "z");
    EXPECT_TRUE(FileSystem::IsFolder(temp / "x" / "y" / "z"));
}

} // namespace
