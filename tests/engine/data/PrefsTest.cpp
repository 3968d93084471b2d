/*
 * Exercises the static preference store against a real temporary folder and checks both the values
 * read back and the exact text of prefs.json. The fixture points the data folder at a directory of
 * its own and reloads before each test; inside a test, a reload stands for a restart and drops
 * whatever was not saved. Tests either set values, save, reload and read, or write the file by
 * hand first and let the next access load it. A log recorder catches what the store reports, and
 * the wording of those messages is checked too.
 */
#include "engine/data/Prefs.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"

#include "tests/engine/DeepJson.h"
#include "tests/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using engine::FileSystem;
using engine::Prefs;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    // The store is static, so without this switch values set by one test would still be there in
    // the next.
    void SetUp() override { UseFolder("data"); }

    /// Points the data folder at temp/`name` and forgets the loaded store, as a restart would.
    void UseFolder(const std::string& name) {
        folder = temp / name;
        engine::DataFolder::SetOverride(folder);
        // This only forgets the values in memory. The file is read at the first access afterwards,
        // so a test can still write prefs.json by hand once the fixture is set up.
        Prefs::Reload();
    }
    std::filesystem::path File() const { return folder / "prefs.json"; }
    // The marker lets an absent file show up in a failed comparison as readable text and keeps it
    // distinct from a file that exists but is empty.
    std::string FileText() const { return FileSystem::ReadIfExists(File()).value_or("<missing>"); }

    TempFolder temp;
    std::filesystem::path folder;
    engine::LogRecorder log;
};

// Compares floats by bit pattern, because -0.0f == 0.0f holds and a lost sign would pass
// unnoticed: the bits are 0x80000000 and 0x00000000. The memcpy reads the bits without breaking
// the aliasing rules.
std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST_F(PrefsTest, ValuesSurviveARestart) {
    // Quotes, a line break and a tab need escaping in JSON, while the XML entity must come back
    // untouched.
    const std::string profile = "<user name=\"Ann &amp; Bo\">\n\t<item id=\"0\" count=\"5\"/>\n</user>";
    Prefs::SetInt("COIN", 250);
    // The lowest int has no positive counterpart in int, so code that read the digits first and
    // negated afterwards would overflow.
    Prefs::SetInt("min", std::numeric_limits<int>::min());
    Prefs::SetString("currentUser", profile);
    Prefs::SetString("empty", "");
    Prefs::SetString("", "the empty key");
    // Covers quotes in a key, and a multi-byte character, a backslash, a slash and a control
    // character in a value.
    Prefs::SetString("caf\xc3\xa9 \"q\"", "\xe2\x82\xac\\/\x01");
    // 7.038531e-26 is the float whose shortest text, read as a double and then as a float,
    // rounds to its neighbour.
    const float floats[] = {0.1f, 0.5f, 3.0f, -0.0f, 1e20f, 1e-45f, 3.4028235e38f, 7.038531e-26f};
    // Besides plain values the list holds a negative zero, the smallest positive subnormal
    // (1e-45f) and the largest finite float (3.4028235e38f), where a trip through text most easily
    // goes wrong.
    for (std::size_t i = 0; i < std::size(floats); ++i)
        Prefs::SetFloat("f" + std::to_string(i), floats[i]);
    Prefs::Save();
    // Without the reload the reads below would be answered from memory and prove nothing about the
    // file.
    Prefs::Reload();

    EXPECT_EQ(Prefs::GetInt("COIN"), 250);
    EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Prefs::GetString("currentUser"), profile);
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetString(""), "the empty key");
    EXPECT_EQ(Prefs::GetString("caf\xc3\xa9 \"q\""), "\xe2\x82\xac\\/\x01");
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        // The default 99 is not in the list, so a missing key or a wrong type cannot pass for a
        // stored value.
        EXPECT_EQ(Bits(Prefs::GetFloat("f" + std::to_string(i), 99.0f)), Bits(floats[i]));
    }
}

TEST_F(PrefsTest, FileKeepsInsertionOrderAndShortestFloats) {
    Prefs::SetInt("b", 1);
    Prefs::SetFloat("a", 0.5f);
    Prefs::SetString("c", "x");
    Prefs::SetInt("b", 2);      // a new value keeps its place
    Prefs::DeleteKey("a");      // deleted and set again goes last
    Prefs::SetFloat("a", 3.0f); // stays a float in the file
    Prefs::SetFloat("f", 0.1f);
    Prefs::Save();
    // The key b keeps first place with its new value 2, while a has moved behind c. The 3.0 needs
    // its fraction: written as 3 it would load as an int, and GetFloat would then return the
    // default. 0.1f is written with its shortest digits, not as the longer double it widens to.
    EXPECT_EQ(FileText(), "{\n    \"b\": 2,\n    \"c\": \"x\",\n    \"a\": 3.0,\n    \"f\": 0.1\n}\n");
    EXPECT_EQ(Prefs::ToJsonText(), R"({"b":2,"c":"x","a":3.0,"f":0.1})");
}

TEST_F(PrefsTest, ReadOfAnotherTypeGivesTheDefault) {
    Prefs::SetInt("int", 2);
    Prefs::SetFloat("float", 2.5f);
    Prefs::SetString("string", "42");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Types do not convert into each other: the int 2 is not widened to a float and the string
    // "42" is not parsed. The defaults differ from the stored values, so each row shows which of
    // the two came back.
    const Case cases[] = {
        {"int", 2, -1.0f, "dflt"},
        {"float", -1, 2.5f, "dflt"},
        {"string", -1, -1.0f, "42"},
        {"missing", -1, -1.0f, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Prefs::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(Prefs::GetString(c.key, "dflt"), c.asString);
    }
    EXPECT_FALSE(Prefs::HasKey("missing")); // a read never adds a key
}

TEST_F(PrefsTest, ValuesThatAreNoIntFloatOrTextReadAsDefaultAndAreKept) {
    // A hand-edited file: what the typed reads cannot take is kept as it is.
    const std::string text = "{\"big\": 5000000000, \"huge\": 1e300, \"flag\": true, \"none\": null, \"list\": [1],"
                             " \"neg\": -7, \"f\": 0.25}";
    // Written after the fixture's reload, so the first read below is what loads it.
    temp.Write(File().lexically_relative(temp.Path()), text);
    // 5000000000 is above the int maximum of 2147483647; cutting it to 32 bits would give
    // 705032704 instead of the default.
    EXPECT_EQ(Prefs::GetInt("big", -1), -1);
    // A valid double, but far beyond the largest float of about 3.4e38.
    EXPECT_EQ(Prefs::GetFloat("huge", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetInt("flag", -1), -1);
    EXPECT_EQ(Prefs::GetString("none", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("list", -1), -1);
    EXPECT_EQ(Prefs::GetInt("neg"), -7);
    EXPECT_EQ(Prefs::GetFloat("f"), 0.25f);
    Prefs::SetInt("added", 1);
    Prefs::Save();
    // The entries that read as defaults are still there, in their old places, with the new key
    // last. Only the spelling of a number may change: 1e300 comes back as 1e+300, which is the
    // same value.
    EXPECT_EQ(Prefs::ToJsonText(),
              R"({"big":5000000000,"huge":1e+300,"flag":true,"none":null,"list":[1],"neg":-7,"f":0.25,"added":1})");
}

TEST_F(PrefsTest, NestedValuesAreSavedOnOneLineSoTheFileDoesNotGrowWithTheirDepth) {
    // With one bracket per line and growing indentation, 60 levels would take about 120 lines and
    // a size that rises with the square of the depth.
    const std::string deep = std::string(60, '[') + "1" + std::string(60, ']');
    temp.Write(File().lexically_relative(temp.Path()), "{\"deep\": " + deep + ", \"map\": {\"k\": [true, {}]}}");
    Prefs::SetInt("a", 1);
    Prefs::Save();
    // Only the top level is spread over lines; everything below it is written without spaces.
    EXPECT_EQ(FileText(), "{\n    \"deep\": " + deep + ",\n    \"map\": {\"k\":[true,{}]},\n    \"a\": 1\n}\n");
    Prefs::Reload();
    EXPECT_EQ(Prefs::ToJsonText(), "{\"deep\":" + deep + ",\"map\":{\"k\":[true,{}]},\"a\":1}");
}

TEST_F(PrefsTest, TemporaryFilesOfSavesCutShortAreRemovedWhenTheStoreIsRead) {
    Prefs::SetInt("level", 1);
    // Stops the next write after the temporary file is complete but before it takes the place of
    // prefs.json, which leaves that file behind.
    FileSystem::CrashNextWriteForTests(FileSystem::CrashPoint::BeforeRename);
    EXPECT_THROW(Prefs::Save(), FileSystem::SimulatedCrash);
    ASSERT_EQ(temp.Names("data").rfind(".prefs.json.tmp-", 0), 0u) << temp.Names("data");
    // Another file's leftover has the same form but a different base name, so the cleanup has to
    // match the full prefix and not just the tmp part.
    temp.Write("data/.other.json.tmp-AbC123", "not ours");

    Prefs::Reload(); // the game starts again after the kill
    // This read loads the store, and the cleanup comes with the load, so it has to stand before
    // the listing.
    EXPECT_FALSE(Prefs::HasKey("level"));
    EXPECT_EQ(temp.Names("data"), ".other.json.tmp-AbC123");
}

TEST_F(PrefsTest, CrashDuringSaveKeepsTheOldFileWhole) {
    const FileSystem::CrashPoint points[] = {FileSystem::CrashPoint::HalfWritten, FileSystem::CrashPoint::BeforeRename};
    for (const auto point : points) {
        SCOPED_TRACE(static_cast<int>(point));
        // Each crash point gets its own folder, so what the first one leaves behind cannot affect
        // the second.
        UseFolder("crash" + std::to_string(static_cast<int>(point)));
        Prefs::SetInt("level", 1);
        Prefs::Save();
        const std::string saved = FileText();

        Prefs::SetInt("level", 2);
        // Makes the new content much longer than the old, so even a partial write over prefs.json
        // would show.
        Prefs::SetString("currentUser", std::string(4000, 'x'));
        FileSystem::CrashNextWriteForTests(point);
        EXPECT_THROW(Prefs::Save(), FileSystem::SimulatedCrash);
        // New content goes to a temporary file and replaces the old one by a rename at the end, so
        // a crash before that leaves the old bytes as they were.
        EXPECT_EQ(FileText(), saved);

        Prefs::Reload(); // the game starts again after the crash
        EXPECT_EQ(Prefs::GetInt("level"), 1);
        EXPECT_FALSE(Prefs::HasKey("currentUser"));
        // The old file still parses, so it must not be treated as corrupt.
        EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
    }
}

TEST_F(PrefsTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        std::string text; // written as prefs.json; empty with `folder` set: a folder instead
        bool folder = false;
    };
    const Case cases[] = {
        {"not JSON", "{\"a\": 1,"},
        {"empty file", ""},
        {"not an object", "[1, 2]"},
        {"bad UTF-8", "{\"a\": \"\xff\"}"},
        {"number too large", "{\"a\": 1e400}"},
        {"nested too deep", DeepJson()},
        {"a folder", "", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseFolder("corrupt" + std::to_string(n++));
        if (c.folder)
            temp.Write(File().lexically_relative(temp.Path()) / "inner", "x");
        else
            temp.Write(File().lexically_relative(temp.Path()), c.text);
        // The single line expected below must belong to this case alone.
        log.Clear();

        // The first case contains "a": 1 before it breaks off; getting 7 shows that nothing from a
        // partly parsed file is used.
        EXPECT_EQ(Prefs::GetInt("a", 7), 7);
        EXPECT_EQ(Prefs::ToJsonText(), "{}");
        // Two reads have happened but only one warning: once moved aside, the file is not tried
        // again.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0].text;
        EXPECT_EQ(log.Lines()[0].type, engine::LogType::Warning);
        // The reason in parentheses differs by case, so the text before and after it is checked
        // separately.
        EXPECT_EQ(line.rfind("prefs: cannot read '" + File().string() + "' (", 0), 0u) << line;
        EXPECT_NE(
            line.find("); moved it aside to '" + File().string() + ".corrupt' and started with empty preferences"),
            std::string::npos)
            << line;
        if (c.folder)
            EXPECT_EQ(temp.Read(File().lexically_relative(temp.Path()).string() + ".corrupt/inner"), "x");
        else
            EXPECT_EQ(FileSystem::ReadAll(File().string() + ".corrupt"), c.text);

        // The name prefs.json must be free again by now; a folder left there would block the save.
        Prefs::SetInt("a", 1);
        Prefs::Save();
        EXPECT_EQ(Prefs::ToJsonText(), R"({"a":1})");
    }
    // Relies on the folder case being the last one, since File() and the last log line still
    // belong to it.
    EXPECT_EQ(log.Lines().back().text, "prefs: cannot read '" + File().string() + "' (cannot read '" + File().string() +
                                           "': Is a directory); moved it aside to '" + File().string() +
                                           ".corrupt' and started with empty preferences");
}

TEST_F(PrefsTest, NotAnObjectNamesWhatTheFileHolds) {
    temp.Write(File().lexically_relative(temp.Path()), "\"text\"");
    // Called only to trigger the load; its result does not matter here.
    Prefs::HasKey("x");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "prefs: cannot read '" + File().string() +
                                       "' (it holds a JSON string, not an object); moved it aside to '" +
                                       File().string() + ".corrupt' and started with empty preferences");
}

TEST_F(PrefsTest, AnEarlierCorruptFileIsNotOverwritten) {
    const auto rel = File().lexically_relative(temp.Path());
    temp.Write(rel.string() + ".corrupt", "first");
    temp.Write(rel, "second");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(temp.Read(rel.string() + ".corrupt"), "first");
    // The plain suffix is taken, so the newer file gets a number and both copies survive.
    EXPECT_EQ(temp.Read(rel.string() + ".corrupt-2"), "second");
}

TEST_F(PrefsTest, SaveIfDirtyWritesOnlyChanges) {
    EXPECT_FALSE(Prefs::SaveIfDirty()); // nothing loaded yet
    Prefs::SetInt("a", 1);
    EXPECT_TRUE(Prefs::SaveIfDirty());
    EXPECT_EQ(FileText(), "{\n    \"a\": 1\n}\n");

    // With the file gone, any needless write would bring it back and be noticed.
    std::filesystem::remove(File());
    Prefs::GetInt("a");
    Prefs::DeleteKey("missing");
    EXPECT_FALSE(Prefs::SaveIfDirty());
    EXPECT_EQ(FileText(), "<missing>");

    Prefs::DeleteAll();
    // Clearing the store counts as a change and writes an empty object; it does not delete the
    // file.
    EXPECT_TRUE(Prefs::SaveIfDirty());
    EXPECT_EQ(FileText(), "{}\n");
}

TEST_F(PrefsTest, FailedSaveReachesTheCallerAndKeepsTheChanges) {
    Prefs::SetInt("a", 1);
    // The data folder turns into a file: nothing can be written there.
    std::filesystem::remove_all(folder);
    temp.Write(folder.lexically_relative(temp.Path()), "in the way");
    EXPECT_THROW(Prefs::Save(), engine::IoError);
    // The failed save must not mark the store as written, or this call would return false instead
    // of throwing.
    EXPECT_THROW(Prefs::SaveIfDirty(), engine::IoError);

    // The folder itself is missing from here on, so the save has to create it.
    std::filesystem::remove(folder);
    EXPECT_TRUE(Prefs::SaveIfDirty()); // still dirty: the change was not lost
    EXPECT_EQ(FileText(), "{\n    \"a\": 1\n}\n");
}

TEST_F(PrefsTest, ValuesJsonCannotHoldAreRefusedAndTheStoreStaysSavable) {
    Prefs::SetFloat("speed", 1.5f);
    Prefs::SetString("name", "Ann");
    Prefs::SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetFloat("speed", std::numeric_limits<float>::infinity());
    // The byte c3 opens a two-byte sequence and 28 cannot continue it. The two keys below are an
    // overlong slash and an encoded surrogate, which UTF-8 forbids as well.
    Prefs::SetString("name", "bad \xc3\x28 byte");
    Prefs::SetString("overlong \xc0\xaf", "x");
    Prefs::SetInt("surrogate \xed\xa0\x80", 1);
    // Two floats, one text and two keys, with one error for each refused call.
    EXPECT_EQ(log.Count(engine::LogType::Error), 5);
    EXPECT_TRUE(log.Contains("prefs: refused to store NaN under \"speed\": JSON has no number for it"));
    EXPECT_TRUE(log.Contains("prefs: refused to store a string under \"name\": keys and text must be UTF-8"));
    // A refused call leaves the earlier value in place; it neither removes the key nor stores a
    // substitute.
    EXPECT_EQ(Prefs::GetFloat("speed"), 1.5f);
    EXPECT_EQ(Prefs::GetString("name"), "Ann");
    Prefs::Save();
    EXPECT_EQ(Prefs::ToJsonText(), R"({"speed":1.5,"name":"Ann"})");
}

} // namespace
