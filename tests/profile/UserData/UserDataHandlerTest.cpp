/*
 * Tests UserDataHandler, a key-value store kept as JSON in Data/UserData.json under
 * "BackingCollection". The file is loaded at the first access and written again with each change,
 * so the tests compare its exact text right after a call. To have a prepared file read, a test
 * writes it before the first access or calls Restart() to unload the store. The later tests cover
 * damaged files, read errors and writes cut short, where stored data must not be lost.
 */
#include "profile/UserData/UserDataHandler.h"

#include "engine/base/FileSystem.h"

#include "profile/ProfileFixture.h"

#include <filesystem>
#include <limits>
#include <string>

namespace {

// Restart here hides the one in ProfileTest: it unloads only this store and leaves the preferences
// and the loaded profile alone.
class UserDataHandlerTest : public ProfileTest {
protected:
    std::string File() const { return data.Read("Data/UserData.json"); }
    void WriteFile(const std::string& text) const { data.Write("Data/UserData.json", text); }
    /// A restarted game: the store forgotten, the file read again at the next access.
    static void Restart() { UserDataHandler::Unload(); }
};

TEST_F(UserDataHandlerTest, FreshInstallReadOfCoinWritesTheKeyWithItsDefault) {
    // Reading a missing key is also a write: the default of 0 is stored and the file created.
    EXPECT_EQ(UserDataHandler::GetInt("COIN"), 0);
    EXPECT_EQ(File(), R"({"BackingCollection":{"COIN":0}})");
}

TEST_F(UserDataHandlerTest, FileKeepsKeyOrderAndValueKinds) {
    UserDataHandler::SetInt("COIN", 250);
    UserDataHandler::SetInt("Quest", 1);
    UserDataHandler::SetString("PlayerName", "Zo\xC3\xAB");
    UserDataHandler::SetFloat("BamMeter", 2.5f);
    // Has to appear in the file as 0.1, not as the longer decimal that the float gives when
    // widened to double.
    UserDataHandler::SetFloat("Tenth", 0.1f);
    UserDataHandler::SetInt("COIN", 300); // replaced in place
    EXPECT_EQ(File(), "{\"BackingCollection\":{\"COIN\":300,\"Quest\":1,\"PlayerName\":\"Zo\xC3\xAB\",\"BamMeter\":2.5,"
                      "\"Tenth\":0.1}}");

    // Deleting gives up the key's place, so setting it again appends it, whereas the overwritten
    // COIN above kept its position.
    UserDataHandler::DeleteKey("Quest");
    UserDataHandler::SetInt("Quest", 2); // back at the end
    EXPECT_EQ(File(),
              "{\"BackingCollection\":{\"COIN\":300,\"PlayerName\":\"Zo\xC3\xAB\",\"BamMeter\":2.5,\"Tenth\":0.1,"
              "\"Quest\":2}}");

    UserDataHandler::DeleteAll();
    EXPECT_EQ(File(), R"({"BackingCollection":{}})");
}

TEST_F(UserDataHandlerTest, ValuesConvertAfterARestart) {
    // Written before any access, so the first GetInt below loads it. The values are numbers and
    // texts that the getters must convert to the type asked for.
    WriteFile(R"({"BackingCollection":{"f25":2.5,"f35":3.5,"fm25":-2.5,"i42":42,"t12":" 12 ","big":4294967296,)"
              R"("tf":"1.5","f01":0.1}})");
    EXPECT_EQ(UserDataHandler::GetInt("f25"), 2); // halves to even
    EXPECT_EQ(UserDataHandler::GetInt("f35"), 4);
    EXPECT_EQ(UserDataHandler::GetInt("fm25"), -2);
    // Spaces around the number in " 12 " are ignored.
    EXPECT_EQ(UserDataHandler::GetInt("t12"), 12);
    EXPECT_EQ(UserDataHandler::GetString("i42"), "42");
    EXPECT_EQ(UserDataHandler::GetString("f25"), "2.5");
    // 4294967296 is 2 to the power of 32, too large for a 32-bit int, yet it can be read as text
    // without loss.
    EXPECT_EQ(UserDataHandler::GetString("big"), "4294967296");
    EXPECT_FLOAT_EQ(UserDataHandler::GetFloat("i42"), 42.0f);
    EXPECT_FLOAT_EQ(UserDataHandler::GetFloat("tf"), 1.5f);
    // Compared exactly: 0.1 from the file has to come back as the very float 0.1f.
    EXPECT_EQ(UserDataHandler::GetFloat("f01"), 0.1f);

    UserDataHandler::SetFloat("saved", 2.5f);
    Restart();
    EXPECT_EQ(UserDataHandler::GetInt("saved"), 2);
}

TEST_F(UserDataHandlerTest, ConversionErrorsReachTheCallerAndChangeNothing) {
    const std::string text = R"({"BackingCollection":{"COIN":"abc","big":4294967296,"huge":1e300,"Quest":3}})";
    WriteFile(text);
    // "abc" is no number, and the other two are numbers beyond the range of int. Each must throw
    // an error that names both the file and the key.
    for (const char* key : {"COIN", "big", "huge"}) {
        SCOPED_TRACE(key);
        try {
            UserDataHandler::GetInt(key);
            ADD_FAILURE() << "no conversion error";
        } catch (const UserDataHandler::ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find("UserData.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(UserDataHandler::GetFloat("COIN"), UserDataHandler::ConversionError);
    EXPECT_EQ(UserDataHandler::GetInt("Quest"), 3);
    // Unlike the read of a missing key, a failed conversion writes nothing, so no default replaces
    // the stored value.
    EXPECT_EQ(File(), text);
}

TEST_F(UserDataHandlerTest, UnreadableFileIsMovedAsideAndReplacedByEmptyData) {
    struct Case {
        const char* name;
        std::string text;
    };
    // One bad part condemns the whole file: a valid COIN of 250 is dropped along with a boolean
    // Quest, and 200 nested arrays in an unrelated member are refused although the collection
    // itself is fine.
    const Case cases[] = {
        {"truncated", R"({"BackingCollection":{"COIN":25)"},
        {"empty", ""},
        {"not JSON", "COIN=250"},
        {"null", "null"},
        {"array", "[1,2]"},
        {"deeply nested", R"({"BackingCollection":{},"x":)" + std::string(200, '[') + std::string(200, ']') + "}"},
        {"collection of the wrong type", R"({"BackingCollection":"COIN"})"},
        {"member of the wrong type", R"({"BackingCollection":{"COIN":250,"Quest":true}})"},
        {"member that is an object", R"({"BackingCollection":{"COIN":{"a":1}}})"},
        {"invalid UTF-8", "{\"BackingCollection\":{\"PlayerName\":\"\xFF\"}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the store loaded for the previous case would still answer and the new text
        // would never be read.
        Restart();
        // Frees the name, since a file already there would send this case's text to a numbered
        // name instead.
        std::filesystem::remove(data / "Data/UserData.json.corrupt");
        WriteFile(c.text);
        log.Clear();

        // The first access, which sets off the load. HasKey doesn't add the key it asks for, so
        // the replacement file below stays empty.
        EXPECT_FALSE(UserDataHandler::HasKey("COIN"));
        EXPECT_EQ(File(), R"({"BackingCollection":{}})");
        EXPECT_EQ(data.Read("Data/UserData.json.corrupt"), c.text);
        // Must hold before the first log line is read below; the log was cleared for this case, so
        // the one warning belongs to it.
        ASSERT_EQ(log.Count(engine::LogType::Warning), 1);
        EXPECT_NE(log.Lines()[0].text.find("UserData.json"), std::string::npos) << log.Lines()[0].text;
    }
}

TEST_F(UserDataHandlerTest, AnOlderUnreadableFileIsKeptToo) {
    data.Write("Data/UserData.json.corrupt", "first");
    WriteFile("second");
    // Called only to set off the load; the value doesn't matter.
    UserDataHandler::GetInt("COIN");
    EXPECT_EQ(data.Read("Data/UserData.json.corrupt"), "first");
    EXPECT_EQ(data.Read("Data/UserData.json.corrupt-2"), "second");
}

TEST_F(UserDataHandlerTest, EmptyObjectOrNullCollectionLoadsEmptyAndIsKeptUntilAChange) {
    // Both texts are valid though they hold no data, so they are neither moved aside nor rewritten
    // by a load.
    for (const char* text : {"{}", R"({"BackingCollection":null})"}) {
        SCOPED_TRACE(text);
        Restart();
        WriteFile(text);
        EXPECT_FALSE(UserDataHandler::HasKey("COIN"));
        EXPECT_EQ(File(), text);
        EXPECT_FALSE(std::filesystem::exists(data / "Data/UserData.json.corrupt"));
    }
    // The first change writes the file in its full form, in place of the null collection left by
    // the last case.
    UserDataHandler::SetInt("COIN", 1);
    EXPECT_EQ(File(), R"({"BackingCollection":{"COIN":1}})");
}

TEST_F(UserDataHandlerTest, ReadErrorReachesTheCallerAndLeavesTheFileAlone) {
    // A folder under the file's name makes the read itself fail. That says nothing about the
    // content, so the error is passed on and nothing is moved aside or replaced, as would happen
    // with bad JSON.
    std::filesystem::create_directories(data / "Data/UserData.json"); // cannot be read as a file
    EXPECT_THROW(UserDataHandler::GetInt("COIN"), engine::IoError);
    // No store may be left behind after the failure: an empty one would answer the next access,
    // and a later change would write it over the stored data.
    EXPECT_EQ(UserDataHandler::Loaded(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(data / "Data/UserData.json"));
    EXPECT_FALSE(std::filesystem::exists(data / "Data/UserData.json.corrupt"));

    // The next access tries again.
    std::filesystem::remove(data / "Data/UserData.json");
    WriteFile(R"({"BackingCollection":{"COIN":7}})");
    EXPECT_EQ(UserDataHandler::GetInt("COIN"), 7);
}

TEST_F(UserDataHandlerTest, SaveBeforeAnyLoadKeepsTheStoredData) {
    WriteFile(R"({"BackingCollection":{"COIN":5}})");
    // Nothing has been loaded yet, so there is nothing to write; saving an empty store here would
    // wipe the 5 coins.
    UserDataHandler::Save();
    EXPECT_EQ(File(), R"({"BackingCollection":{"COIN":5}})");
}

TEST_F(UserDataHandlerTest, InvalidTextIsRepairedWhenStored) {
    // The key ends in half a two-byte character, and the value holds an invalid byte and the first
    // two bytes of a three-byte character. The literal is split because B is a hex digit and would
    // otherwise be taken into the escape before it.
    UserDataHandler::SetString("Player\xC3", "A\xFF"
                                             "B\xE2\x82");
    // Each broken sequence becomes one U+FFFD (EF BF BD), even the one that is two bytes long.
    EXPECT_EQ(File(), "{\"BackingCollection\":{\"Player\xEF\xBF\xBD\":\"A\xEF\xBF\xBD"
                      "B\xEF\xBF\xBD\"}}");
    // The key is repaired on lookup as well, so the same broken text still finds its value.
    EXPECT_EQ(UserDataHandler::GetString("Player\xC3"), "A\xEF\xBF\xBD"
                                                        "B\xEF\xBF\xBD");
}

TEST_F(UserDataHandlerTest, NonFiniteFloatIsRefused) {
    UserDataHandler::SetFloat("BamMeter", 1.5f);
    // JSON has no notation for NaN or infinity. A refused value logs an error and changes nothing:
    // BamMeter keeps 1.5 and Other is never added.
    UserDataHandler::SetFloat("BamMeter", std::numeric_limits<float>::quiet_NaN());
    UserDataHandler::SetFloat("Other", std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
    EXPECT_EQ(File(), R"({"BackingCollection":{"BamMeter":1.5}})");
}

TEST_F(UserDataHandlerTest, CrashDuringAWriteLeavesTheOldFileWhole) {
    UserDataHandler::SetInt("COIN", 5);
    // Affects only the next write, so the 5 is already safely in the file and the write of 6 is
    // the one cut short.
    engine::FileSystem::CrashNextWriteForTests(engine::FileSystem::CrashPoint::HalfWritten);
    EXPECT_THROW(UserDataHandler::SetInt("COIN", 6), engine::FileSystem::SimulatedCrash);
    EXPECT_EQ(File(), R"({"BackingCollection":{"COIN":5}})");
}

TEST_F(UserDataHandlerTest, TemporaryFilesOfWritesCutShortAreRemovedAtTheNextLoad) {
    UserDataHandler::SetInt("COIN", 5);
    // Stops after the temporary file is written but before it takes the real name, which leaves it
    // lying beside the old file.
    engine::FileSystem::CrashNextWriteForTests(engine::FileSystem::CrashPoint::BeforeRename);
    EXPECT_THROW(UserDataHandler::SetInt("COIN", 6), engine::FileSystem::SimulatedCrash);
    // rfind with position 0 tests for a prefix: the first name listed has to be the temporary
    // file's.
    ASSERT_EQ(data.Names("Data").rfind(".UserData.json.tmp-", 0), 0u) << data.Names("Data");

    Restart();
    // This access loads the store, which removes the leftover. The value is the 5 from the real
    // file, not the 6 whose write never finished.
    EXPECT_EQ(UserDataHandler::GetInt("COIN"), 5);
    EXPECT_EQ(data.Names("Data"), "UserData.json");
}

} // namespace
