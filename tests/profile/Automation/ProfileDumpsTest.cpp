/*
 * Exercises the JSON dumps of the profile and the user data, together with the commands that
 * change them. The main rule checked is that a dump only looks: it neither loads a store for play,
 * nor creates or moves files, nor logs warnings about broken data. Commands and real accesses do
 * load, and may set a broken store aside, so the tests dump before and after them and compare what
 * is stored.
 */
#include "profile/Automation/ProfileDumps.h"

#include "profile/Automation/ProfileCommands.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/ProfileFixture.h"
#include "profile/UserData/UserDataHandler.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

class ProfileDumpsTest : public ProfileTest {};

// Coins end at 101 because a missing item is added with a count of 1 before the 100 are added. The
// two wins on level 1 keep the better score, 1200 over 800, and both count as plays. Level 2 has
// plays but no score, so the current level is 2, one past the highest scored level, and
// sessionCount is 2 + 2 = 4.
TEST_F(ProfileDumpsTest, ChangesMadeByCommandsSurviveARestart) {
    ProfileCommands::AddItem(ItemID::coin, 100);
    ProfileCommands::SetItem(ItemID::Raindbow, 4);
    ProfileCommands::RecordLevel(1, ProfileCommands::LevelResult::Won, 1200);
    ProfileCommands::RecordLevel(1, ProfileCommands::LevelResult::Won, 800);
    ProfileCommands::RecordLevel(2, ProfileCommands::LevelResult::Lost);
    ProfileCommands::RecordLevel(2, ProfileCommands::LevelResult::Left);
    // Goes to the user data store, which is separate from the profile: its COIN of 250 leaves the
    // inventory's coin count alone.
    UserDataHandler::SetInt("COIN", 250);

    Restart();
    UserDataHandler::Unload();
    const nlohmann::ordered_json profile = ProfileDumps::DumpProfile();
    EXPECT_FALSE(profile["loaded"].get<bool>());
    EXPECT_EQ(profile["inventory"]["coin"], 101);
    EXPECT_EQ(profile["inventory"]["Raindbow"], 4);
    EXPECT_EQ(profile["level"], 2);
    EXPECT_EQ(profile["sessionCount"], 4);
    EXPECT_EQ(profile["sessions"]["1"].dump(), R"({"score":1200,"total":2,"successed":2,"failed":0,"escaped":0})");
    EXPECT_EQ(profile["sessions"]["2"].dump(), R"({"score":0,"total":2,"successed":0,"failed":1,"escaped":1})");
    EXPECT_EQ(profile["device"], CurrentUser::Create()->hardwareID);
    EXPECT_EQ(profile["life"]["timer"], "...");

    const nlohmann::ordered_json userdata = ProfileDumps::DumpUserData();
    EXPECT_FALSE(userdata["loaded"].get<bool>());
    EXPECT_EQ(userdata["BackingCollection"].dump(), R"({"COIN":250})");
    // Still not loaded, so the dump above took its values from the file without going through the
    // handler's own loading.
    EXPECT_EQ(UserDataHandler::Loaded(), nullptr);
}

TEST_F(ProfileDumpsTest, ProfileDumpShowsAFreshProfileForABrokenOneAndWritesNothing) {
    engine::Prefs::SetString("currentUser", "<user><inventory/>");
    // Saved first, so that SaveIfDirty() returning false below shows that the dumps left no
    // pending change.
    engine::Prefs::Save();
    const std::string stored = engine::Prefs::ToJsonText();
    // Repeated because a dump that kept a copy of the broken text would add to the preferences,
    // and the comparison with the stored text would then fail.
    for (int i = 0; i < 3; ++i) {
        const nlohmann::ordered_json profile = ProfileDumps::DumpProfile();
        EXPECT_FALSE(profile["loaded"].get<bool>());
        EXPECT_TRUE(profile["inventory"].empty());
    }
    EXPECT_EQ(engine::Prefs::ToJsonText(), stored);
    EXPECT_FALSE(engine::Prefs::SaveIfDirty());
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);

    // Loading it for play keeps the copy, once.
    ProfileCommands::AddItem(ItemID::coin, 1);
    ProfileDumps::DumpProfile();
    EXPECT_EQ(engine::Prefs::GetString("currentUser.corrupt"), "<user><inventory/>");
    EXPECT_FALSE(engine::Prefs::HasKey("currentUser.corrupt-2"));
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
}

TEST_F(ProfileDumpsTest, UserDataDumpOnlyReadsTheFile) {
    nlohmann::ordered_json dump = ProfileDumps::DumpUserData();
    EXPECT_FALSE(dump["exists"].get<bool>());
    EXPECT_FALSE(std::filesystem::exists(data / "Data"));

    data.Write("Data/UserData.json", "{broken");
    dump = ProfileDumps::DumpUserData();
    EXPECT_TRUE(dump["exists"].get<bool>());
    EXPECT_TRUE(dump.contains("problem"));
    EXPECT_EQ(data.Read("Data/UserData.json"), "{broken");
    EXPECT_EQ(data.Names("Data"), "UserData.json");

    UserDataHandler::GetInt("COIN"); // the real first access moves it aside
    dump = ProfileDumps::DumpUserData();
    EXPECT_TRUE(dump["loaded"].get<bool>());
    // The read through GetInt() has added the missing key with 0, so the dump now shows it.
    EXPECT_EQ(dump["BackingCollection"].dump(), R"({"COIN":0})");
}

TEST_F(ProfileDumpsTest, ParsesCommandArguments) {
    EXPECT_EQ(ProfileCommands::ParseItem("coin"), ItemID::coin);
    EXPECT_EQ(ProfileCommands::ParseItem("Raindbow"), ItemID::Raindbow);
    EXPECT_EQ(ProfileCommands::ParseItem("7"), static_cast<ItemID>(7));
    // Names must match the enumerator's own spelling, Raindbow, and digits are taken as the raw id
    // even when that id has no name. Results are written in lower case, so "Won" is refused.
    EXPECT_FALSE(ProfileCommands::ParseItem("Rainbow"));
    EXPECT_EQ(ProfileCommands::ParseResult("left"), ProfileCommands::LevelResult::Left);
    EXPECT_FALSE(ProfileCommands::ParseResult("Won"));
}

} // namespace
