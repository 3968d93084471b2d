/*
 * Tests how ProfileAssistant loads, saves, resets and alters the player's profile on a headless
 * engine. Adding the component loads the profile from the "currentUser" preference into
 * CurrentUser::main(), so whatever a test wants loaded has to be stored before that. The tests
 * then act through the assistant, the debug panel or the page event, and compare the profile in
 * memory with the text held in the preferences. Restart() reads the preferences again and drops
 * the loaded profile, so what is still there afterwards had really been saved.
 */
#include "profile/Profile/ProfileAssistant.h"

#include "engine/data/ObjectReader.h"

#include "core/Assistants/ItemCountersHook.h"
#include "core/DebugPanel/DebugPanel.h"
#include "core/UI/UIAssistant.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/UserUtils.h"
#include "profile/ProfileFixture.h"
#include "profile/Timing/TrueTime.h"

#include <filesystem>
#include <string>

namespace {

class ProfileAssistantTest : public ProfileTest {
protected:
    // Each call makes a new "Profile" object, so a test can add a second assistant once conditions
    // have changed, as the reminder test does.
    static ProfileAssistant& AddAssistant() {
        return engine::GameObject::Create("Profile").AddComponent<ProfileAssistant>();
    }
};

TEST_F(ProfileAssistantTest, CreationLoadsTheStoredProfile) {
    engine::Prefs::SetString("currentUser", "<user name='Lou'><life/><inventory><item item='0' count='40'/></inventory>"
                                            "<sessions/></user>");
    AddAssistant();
    ASSERT_TRUE(CurrentUser::main());
    EXPECT_EQ(CurrentUser::main()->name, "Lou");
    EXPECT_EQ(CurrentUser::main()->Item(ItemID::coin), 40);
}

TEST_F(ProfileAssistantTest, DebugCommandsChangeTheLoadedProfile) {
    // GTEST_SKIP returns from the test here, so none of the commands below is looked up or run in
    // other builds.
    if (!DebugPanel::kDevelopmentBuild)
        GTEST_SKIP() << "the profile's debug commands exist in development builds only";
    AddAssistant();
    const auto names = DebugPanel::CommandNames();
    for (const char* name : {"Clear Data", "Unlock all levels", "Add Lifes", "Add Coins", "Add Some Stuff"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    // Nothing was stored, so coin begins at its starting count of 1 and the command brings it to 1
    // + 100 = 101.
    ASSERT_TRUE(DebugPanel::RunCommand("Add Coins"));
    EXPECT_EQ(CurrentUser::main()->Item(ItemID::coin), 101);

    // Life is set to 0 so that any change by the next command would show. That command adds 10 to
    // coin (101 to 111) and 10 to Swap (1 to 11), and must leave life at 0 and lifeslot at 1.
    CurrentUser::main()->Item(ItemID::life, 0);
    ASSERT_TRUE(DebugPanel::RunCommand("Add Some Stuff"));
    EXPECT_EQ(CurrentUser::main()->Item(ItemID::coin), 111);
    EXPECT_EQ(CurrentUser::main()->Item(ItemID::Swap), 11);
    EXPECT_EQ(CurrentUser::main()->Item(ItemID::life), 0);
    EXPECT_EQ(CurrentUser::main()->Item(ItemID::lifeslot), 1);

    // With lifeslot raised to 5, life goes from 0 to 5.
    CurrentUser::main()->Item(ItemID::lifeslot, 5);
    ASSERT_TRUE(DebugPanel::RunCommand("Add Lifes"));
    EXPECT_EQ(CurrentUser::main()->Item(ItemID::life), 5);
}

TEST_F(ProfileAssistantTest, ClearDataForgetsTheStoredProfileAndTheSavedSession) {
    ProfileAssistant& assistant = AddAssistant();
    // Holding the old profile keeps it alive, so its address can't be reused and the later check
    // that main() is another object means something.
    const std::shared_ptr<CurrentUser> old = CurrentUser::main();
    (*old)[ItemID::coin] += 50;
    // Both keys have to exist before the clearing, or the HasKey checks below would pass without
    // anything having been removed.
    old->Save();
    engine::Prefs::SetString("lastSession", "session");
    int refreshes = 0;
    ItemCountersHook::refresh().Add([&] { ++refreshes; });

    assistant.ClearData();
    EXPECT_NE(CurrentUser::main(), old);
    // The inventory is checked directly because asking for an item's count would add that item
    // with its starting count.
    EXPECT_TRUE(CurrentUser::main()->inventory.empty());
    EXPECT_FALSE(engine::Prefs::HasKey("currentUser"));
    EXPECT_FALSE(engine::Prefs::HasKey("lastSession"));
    EXPECT_EQ(refreshes, 1);

    Restart();
    EXPECT_FALSE(engine::Prefs::HasKey("lastSession")); // that removal was saved at once
}

TEST_F(ProfileAssistantTest, UnlockingRaisesOnlyUnscoredLevels) {
    ProfileAssistant& assistant = AddAssistant();
    // Fixes the number of levels at 4, so the result doesn't depend on the game's level list.
    ProfileAssistant::SetLevelCountSource([] { return 4; });
    CurrentUser& user = *CurrentUser::main();
    // Levels 1 to 3 get a positive, a zero and a negative score, and level 4 gets no record.
    // Unlocking keeps the 500 and gives the other three a score of 1, creating the record for
    // level 4.
    user.UpdateLevelStatistic(1, [](User::LevelStatistic& r) { r.bestScore = 500; });
    user.UpdateLevelStatistic(2, [](User::LevelStatistic& r) { r.bestScore = 0; });
    user.UpdateLevelStatistic(3, [](User::LevelStatistic& r) { r.bestScore = -4; });
    assistant.UnlockAllLevels();
    EXPECT_EQ(user.GetScore(1), 500);
    EXPECT_EQ(user.GetScore(2), 1);
    EXPECT_EQ(user.GetScore(3), 1);
    EXPECT_EQ(user.GetScore(4), 1);
    // Unlocking stops at the level count: level 5 gets no record, yet it is the player's current
    // level because levels 1 to 4 now have scores.
    EXPECT_FALSE(user.sessions.Contains(5));
    EXPECT_EQ(user.level(), 5);

    Restart();
    // Reads the profile from the reloaded preferences instead of main(), which Restart() has
    // emptied, so the score can only come from what was saved.
    EXPECT_EQ(UserUtils::ReadProfileFromDevice()->GetScore(4), 1); // saved
}

TEST_F(ProfileAssistantTest, LevelCountDefaultsToTheLevelListResource) { EXPECT_GT(ProfileAssistant::LevelCount(), 0); }

TEST_F(ProfileAssistantTest, ComeBackRemindersNeedTheTrueTime) {
    engine::GameObject::Create("Clock").AddComponent<TrueTime>(); // records the zone
    AddAssistant();
    RunFrames(1);
    EXPECT_FALSE(log.Contains("N@IMissYou1"));

    // The first assistant ran while the time was unknown and logged no reminder. Now that the time
    // is set, a second assistant gets its reminders out within one frame.
    TrueTime::SetTime(engine::DateTime(kWallStart));
    AddAssistant();
    RunFrames(1);
    // Local "now" plus 3 days, 3 days and 12 s, 3 days and 24 s, shown in UTC.
    const engine::DateTime utc(kWallStart);
    // The clock stands at 12:00 UTC, which is 14:00 local time. Adding 3 days and taking the
    // two-hour zone off again gives 4 March 12:00:00 UTC for the first reminder, then 12:00:12 and
    // 12:00:24 for the others.
    for (const auto& [name, span] :
         {std::pair{"1", engine::TimeSpan(3, 0, 0, 0)}, std::pair{"2", engine::TimeSpan(3, 0, 0, 12)},
          std::pair{"3", engine::TimeSpan(3, 0, 0, 24)}})
        EXPECT_TRUE(log.Contains(std::string("Notifications: N@IMissYou") + name + ": (" + (utc + span).ToString() +
                                 ")\n\tnotifications/i-miss-you-title\n\tnotifications/i-miss-you-message" + name))
            << name;
}

TEST_F(ProfileAssistantTest, ListsItsPhraseKeys) {
    // Comparing vectors checks the order of the keys as well as their presence.
    EXPECT_EQ(AddAssistant().RequriedLocalizationKeys(),
              (std::vector<std::string>{"notifications/lives-title", "notifications/lives-message",
                                        "notifications/i-miss-you-title", "notifications/i-miss-you-message1",
                                        "notifications/i-miss-you-message2", "notifications/i-miss-you-message3"}));
}

} // namespace

namespace {

TEST_F(ProfileAssistantTest, EveryPageShownSavesTheProfileUnlessConnecting) {
    ProfileAssistant& assistant = AddAssistant();
    (*CurrentUser::main())[ItemID::coin] += 9;
    UIAssistant::Page page;
    page.name = "LevelList";
    // The coins were changed in memory only, so the stored count of 1 + 9 = 10 must come from the
    // save that this event sets off.
    UIAssistant::onShowPage.Raise(page);
    EXPECT_NE(StoredProfile().find("<item item=\"0\" count=\"10\"/>"), std::string::npos);

    // While connecting, the page event skips the save: memory holds 11 coins and the stored text
    // still says 10.
    assistant.isConnecting = true;
    (*CurrentUser::main())[ItemID::coin] += 1;
    UIAssistant::onShowPage.Raise(page);
    EXPECT_NE(StoredProfile().find("<item item=\"0\" count=\"10\"/>"), std::string::npos);

    // A failed save is logged; the page goes on and the profile stays for the next save point.
    assistant.isConnecting = false;
    std::filesystem::remove(data / "prefs.json");
    data.Write("prefs.json/blocker", ""); // a folder where the file goes: the write fails
    EXPECT_NO_THROW(UIAssistant::onShowPage.Raise(page));
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    // The preferences in memory already hold the new count of 11 although the file couldn't be
    // written, so a later save can still store it.
    EXPECT_NE(engine::Prefs::GetString("currentUser").find("count=\"11\""), std::string::npos);
}

} // namespace

namespace {

TEST_F(ProfileAssistantTest, StartingInventoryIsReadFromTemplateData) {
    // The item types are given as text and have to match the enumerator names exactly, including
    // the spelling "Raindbow".
    const auto prefab = engine::ObjectReader::ReadPrefab(
        R"({"name":"Profile","components":[{"type":"ProfileAssistant","firstStartInventory":[)"
        R"({"type":"coin","initialCount":300},{"type":"Raindbow","initialCount":2}]}]})",
        "Profile.json", "Profile", nullptr);
    const ProfileAssistant* assistant = prefab->GetComponent<ProfileAssistant>();
    ASSERT_NE(assistant, nullptr);
    // ASSERT stops the test on a wrong size, before the lines below index the second entry.
    ASSERT_EQ(assistant->firstStartInventory.size(), 2u);
    EXPECT_EQ(assistant->firstStartInventory[1].type, ItemID::Raindbow);
    EXPECT_EQ(assistant->firstStartInventory[1].initialCount, 2);
}

} // namespace
