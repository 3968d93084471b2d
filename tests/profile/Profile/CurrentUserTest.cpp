/*
 * Covers the player profile: its stored XML form, reading it back, and the rules for items, levels
 * and analytics. Profiles are written to the "currentUser" preference and read through
 * UserUtils::ReadProfileFromDevice(). A text that cannot be read in full yields a fresh profile,
 * while the rejected text is copied to a separate key and a warning is logged. Preferences and the
 * log are shared by the steps of a test, so loops reset both before a new case. Looking up an item
 * also changes the profile, because a missing item is added with its starting count.
 */
#include "profile/Profile/CurrentUser.h"

#include "engine/base/Xml.h"
#include "engine/platform/Device.h"

#include "profile/Profile/LifeSystemTask.h"
#include "profile/Profile/ProfileAssistant.h"
#include "profile/Profile/UserUtils.h"
#include "profile/ProfileFixture.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <string>

namespace {

using Profile = std::shared_ptr<CurrentUser>;

class CurrentUserTest : public ProfileTest {};

// The whole text is compared, so a changed order of attributes or elements fails here. Times that
// are not set leave no attribute: lastSave is absent and <life/> is bare at first. Once set, they
// appear as raw tick counts, such as 638448912000000001 for one tick past the start.
TEST_F(CurrentUserTest, WritesTheStoredFormInItsOrder) {
    Profile user = CurrentUser::Create();
    user->hardwareID = "dev";
    user->Item(ItemID::coin, 5);
    user->UpdateLevelStatistic(1, [](User::LevelStatistic& r) {
        r.bestScore = 1200;
        r.totalCount = 1;
        r.successedCount = 1;
    });
    EXPECT_EQ(user->Serialize(), "<user id=\"\" device=\"dev\" name=\"\"><life/><dailyspin/><rewardedspin/>"
                                 "<inventory><item item=\"0\" count=\"5\"/></inventory><sessions>"
                                 "<session level=\"1\" score=\"1200\" total=\"1\" successed=\"1\" failed=\"0\" "
                                 "escaped=\"0\"/></sessions></user>");

    user->lastSave = engine::DateTime(kWallStart);
    user->lifeSystem->nextLifeTime = engine::DateTime(kWallStart + 1);
    user->lifeSystem->unlimitedLivesEnd = engine::DateTime(kWallStart + 2);
    const std::string text = user->Serialize();
    // Only the part before <dailyspin is compared, as the rest does not depend on the three times.
    EXPECT_EQ(text.substr(0, text.find("<dailyspin")),
              "<user lastSave=\"638448912000000000\" id=\"\" device=\"dev\" name=\"\">"
              "<life time=\"638448912000000001\" unlimited=\"638448912000000002\"/>");
}

TEST_F(CurrentUserTest, ReadsBackWhatItWrites) {
    Profile user = CurrentUser::Create();
    user->userID = "u-1";
    user->hardwareID = "d-1";
    // Quotes, angle brackets and ampersands need escaping in an attribute. The line break and tab
    // need character references too, since an XML parser turns raw ones in an attribute into
    // spaces.
    user->name = "Ann <&> \"Q\"\n\ttab";
    user->lastSave = engine::DateTime(kWallStart);
    user->lifeSystem->nextLifeTime = engine::DateTime(kWallStart + 5);
    user->Item(ItemID::coin, 250);
    user->Item(static_cast<ItemID>(7), -3); // a number without a name is kept
    user->Item(ItemID::Swap, 2);
    user->UpdateLevelStatistic(3, [](User::LevelStatistic& r) { r = {10, 4, 1, 2, 1}; });
    user->UpdateLevelStatistic(1, [](User::LevelStatistic& r) { r = {900, 2, 1, 0, 1}; });

    const std::string text = user->Serialize();
    const Profile back = CurrentUser::Deserialize(text, "currentUser");
    // Equal texts show that nothing written is lost, but would miss a field that is never written,
    // hence the separate checks of the fields after it.
    EXPECT_EQ(back->Serialize(), text);
    EXPECT_EQ(back->name, user->name);
    EXPECT_EQ(back->userID, "u-1");
    EXPECT_EQ(back->hardwareID, "d-1");
    EXPECT_EQ(back->lastSave, user->lastSave);
    EXPECT_EQ(back->lifeSystem->nextLifeTime, user->lifeSystem->nextLifeTime);
    EXPECT_FALSE(back->lifeSystem->unlimitedLivesEnd);
    EXPECT_TRUE(back->inventory == user->inventory);
    EXPECT_TRUE(back->sessions == user->sessions);
    // Derived on reading from the total counts, 4 plays of level 3 and 2 of level 1.
    EXPECT_EQ(back->sessionCount, 6); // the sum of the plays
}

// The text has single quotes, line breaks between elements and no spin elements, and is still
// accepted. Both items have id 0: the later one replaces the earlier, so one entry remains, and '
// +9 ' reads as 9 despite the spaces and the sign.
TEST_F(CurrentUserTest, ReadingKeepsFreshValuesForMissingOptionalPartsAndLastRepeatedItem) {
    const Profile back = CurrentUser::Deserialize(
        "<user>\n  <life/>\n  <inventory><item item='0' count='1'/><item item='0' count=' +9 '/></inventory>\n"
        "  <sessions/>\n</user>",
        "currentUser");
    EXPECT_EQ(back->hardwareID, engine::Device::uniqueIdentifier());
    EXPECT_EQ(back->name, "");
    EXPECT_FALSE(back->lastSave);
    EXPECT_EQ(back->Item(ItemID::coin), 9);
    EXPECT_EQ(back->inventory.size(), 1u);
}

TEST_F(CurrentUserTest, FreshProfileCarriesTheInstallId) {
    EXPECT_EQ(CurrentUser::Create()->hardwareID, engine::Device::uniqueIdentifier());
    EXPECT_EQ(engine::Device::uniqueIdentifier().size(), 32u);
}

// Rejection concerns the profile as a whole: one missing element, attribute or unreadable number
// drops the rest as well, even intact sessions. The name Kim in the valid text would show if
// anything were carried over from the cut one.
TEST_F(CurrentUserTest, UnreadableStoredProfileGivesAFreshOneAndIsKeptAside) {
    const std::string valid = "<user name='Kim'><life/><inventory><item item='0' count='5'/></inventory>"
                              "<sessions><session level='1' score='5' total='1' successed='1' failed='0' "
                              "escaped='0'/></sessions></user>";
    struct Case {
        const char* name;
        std::string text;
        // Names the place or the value at fault. Broken XML is reported by key, line and column; a
        // wrong part is reported by its element or attribute.
        const char* problem; // part of the warning
    };
    // The 40 characters of "unclosed" end right after "<item". 2147483648 is one more than a
    // 32-bit int holds. The time 9223372036854775807 fits a 64-bit integer but lies beyond the
    // last date that DateTime can express.
    const Case cases[] = {
        {"not XML", "not a profile", "currentUser:1:1"},
        {"empty", "", "currentUser:1:1"},
        {"unclosed", valid.substr(0, 40), "currentUser:1:"},
        {"no inventory, sessions intact",
         "<user><life/><sessions><session level='1' score='5' total='1' successed='1' failed='0' escaped='0'/>"
         "</sessions></user>",
         "<user> lacks its element <inventory>"},
        {"no sessions", "<user><life/><inventory/></user>", "<user> lacks its element <sessions>"},
        {"no life", "<user><inventory/><sessions/></user>", "<user> lacks its element <life>"},
        {"missing count", "<user><life/><inventory><item item='0'/></inventory><sessions/></user>",
         "<item> lacks the attribute \"count\""},
        {"missing counter",
         "<user><life/><inventory/><sessions><session level='1' score='5' total='1' successed='1' failed='0'/>"
         "</sessions></user>",
         "<session> lacks the attribute \"escaped\""},
        {"bad number", "<user><life/><inventory><item item='0' count='lots'/></inventory><sessions/></user>",
         "count=\"lots\""},
        {"number too large",
         "<user><life/><inventory><item item='0' count='2147483648'/></inventory><sessions/></user>",
         "count=\"2147483648\""},
        {"fraction", "<user><life/><inventory><item item='0.5' count='1'/></inventory><sessions/></user>",
         "item=\"0.5\""},
        {"bad save time", "<user lastSave='yesterday'><life/><inventory/><sessions/></user>", "lastSave=\"yesterday\""},
        {"time past the calendar", "<user><life time='9223372036854775807'/><inventory/><sessions/></user>",
         "<life> has time="},
        {"bad unlimited time", "<user><life unlimited='-1'/><inventory/><sessions/></user>", "unlimited=\"-1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the copy from the previous case would still hold "currentUser.corrupt" and
        // the new one would go to a numbered key.
        engine::Prefs::DeleteAll();
        engine::Prefs::SetString("currentUser", c.text);
        log.Clear();

        const Profile user = UserUtils::ReadProfileFromDevice();
        EXPECT_TRUE(user->inventory.empty());
        EXPECT_TRUE(user->sessions.empty());
        EXPECT_EQ(user->name, "");
        EXPECT_EQ(engine::Prefs::GetString("currentUser.corrupt", "<none>"), c.text);
        EXPECT_EQ(StoredProfile(), c.text); // untouched until the next save point
        // Must hold before the next line, which takes the last log line and needs one to exist.
        ASSERT_EQ(log.Count(engine::LogType::Warning), 1);
        const std::string& warning = log.Lines().back().text;
        EXPECT_NE(warning.find("\"currentUser\""), std::string::npos) << warning;
        EXPECT_NE(warning.find("\"currentUser.corrupt\""), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
    }

    engine::Prefs::DeleteAll();
    engine::Prefs::SetString("currentUser", valid);
    EXPECT_EQ(UserUtils::ReadProfileFromDevice()->name, "Kim");
    // Still the one warning of the loop's last case: reading the valid profile has added none.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
}

// Copies take the first free key: the plain name, then -2, then -3. An existing copy is left as it
// is, so repeated failures add up instead of overwriting.
TEST_F(CurrentUserTest, RejectedProfilesNeverReplaceAnEarlierCopy) {
    engine::Prefs::SetString("currentUser.corrupt", "older");
    engine::Prefs::SetString("currentUser", "broken");
    UserUtils::ReadProfileFromDevice();
    EXPECT_EQ(engine::Prefs::GetString("currentUser.corrupt"), "older");
    EXPECT_EQ(engine::Prefs::GetString("currentUser.corrupt-2"), "broken");

    // A stored number is no profile either; its text is kept.
    engine::Prefs::SetInt("currentUser", 5);
    EXPECT_TRUE(UserUtils::ReadProfileFromDevice()->inventory.empty());
    EXPECT_EQ(engine::Prefs::GetString("currentUser.corrupt-3"), "5");

    // Nor is a JSON object written into the file by hand: its JSON text is kept.
    data.Write("prefs.json", R"({"currentUser.corrupt": "older", "currentUser": {"user": [1, "x"]}})");
    Restart();
    EXPECT_TRUE(UserUtils::ReadProfileFromDevice()->inventory.empty());
    EXPECT_EQ(engine::Prefs::GetString("currentUser.corrupt"), "older");
    EXPECT_EQ(engine::Prefs::GetString("currentUser.corrupt-2"), R"({"user":[1,"x"]})");
}

TEST_F(CurrentUserTest, ProfileSurvivesARestart) {
    CurrentUser::SetMain(UserUtils::ReadProfileFromDevice());
    CurrentUser& user = *CurrentUser::main();
    // Reads the count, adding the missing item with 1, and then sets the sum.
    user[ItemID::coin] += 100;
    user.name = "Bea";
    user.Save();

    Restart();
    const Profile back = UserUtils::ReadProfileFromDevice();
    EXPECT_EQ(back->Item(ItemID::coin), 101); // one starting coin, then 100
    EXPECT_EQ(back->name, "Bea");
}

TEST_F(CurrentUserTest, TextsThatPreferencesOrXmlCannotHoldAreRepairedWhenSaved) {
    Profile user = CurrentUser::Create();
    // The literal is split because a hex escape takes every hex digit that follows, so "\xFFB"
    // would swallow the B. 0xFF is never valid in UTF-8, and the control character 0x01 is not
    // allowed in XML 1.0.
    user->name = "A\xFF"
                 "B\x01"
                 "C";
    // The length is given because a plain C string would end at the zero byte.
    user->userID = std::string("x\0y", 3);
    user->Save();
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);

    Restart();
    const Profile back = UserUtils::ReadProfileFromDevice();
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character; each bad byte has become
    // one, and the text around it is kept. The profile then reads back without a warning, so one
    // bad name does not cost the player the profile.
    EXPECT_EQ(back->name, "A\xEF\xBF\xBD"
                          "B\xEF\xBF\xBD"
                          "C");
    EXPECT_EQ(back->userID, "x\xEF\xBF\xBDy");
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
}

// The starting count is looked up when an item is first asked for, not when the profile is
// created: this profile is older than the assistant and still gets its 300 coins. The glove is not
// in the assistant's list and falls back to 1.
TEST_F(CurrentUserTest, MissingItemIsAddedWithItsStartingCount) {
    Profile user = CurrentUser::Create();
    EXPECT_EQ(user->Item(ItemID::surprise), 1); // no profile manager: 1
    EXPECT_NE(user->Serialize().find("<item item=\"12\" count=\"1\"/>"), std::string::npos);

    engine::GameObject& host = engine::GameObject::Create("Profile");
    ProfileAssistant& assistant = host.AddComponent<ProfileAssistant>();
    assistant.firstStartInventory = {{ItemID::coin, 300}, {ItemID::life, 5}, {ItemID::coin, 7}};
    EXPECT_EQ(user->Item(ItemID::coin), 300); // the first entry of the type
    EXPECT_EQ(user->Item(ItemID::life), 5);
    EXPECT_EQ(user->Item(ItemID::glove), 1);
}

TEST_F(CurrentUserTest, CountChangesAreReportedToAnalytics) {
    Profile user = CurrentUser::Create();
    user->Item(ItemID::coin, 5);
    // Drops what setting the coins recorded, so the list stays empty if setting 5 again reports
    // nothing.
    NimboAnalytics::ClearRecorded();
    user->Item(ItemID::coin, 5);
    EXPECT_TRUE(NimboAnalytics::Recorded().empty());

    (*user)[ItemID::Raindbow] += 3; // added with 1, then 4
    // Added with 1 and then set to -2, which is reported as a change of -3 with a total of -2. The
    // id has no name, so the event carries its number.
    user->Item(static_cast<ItemID>(7), -2);
    const auto events = NimboAnalytics::RecordedNamed("Item Count Changed");
    ASSERT_EQ(events.size(), 2u); // adding a missing item is no change
    EXPECT_EQ(events[0].sum, 3.0);
    EXPECT_EQ(events[0].keys, (std::vector<std::string>{"ItemID:Raindbow", "Balance:3", "Total:4"}));
    EXPECT_EQ(events[1].keys, (std::vector<std::string>{"ItemID:7", "Balance:-3", "Total:-2"}));
}

TEST_F(CurrentUserTest, CurrentLevelIsOnePastTheHighestScoredLevel) {
    Profile user = CurrentUser::Create();
    EXPECT_EQ(user->level(), 1);
    user->UpdateLevelStatistic(1, [](User::LevelStatistic& r) { r.bestScore = 100; });
    // Played twice but without a score, so level 3 does not raise the current level, which stays
    // at 2 because of level 1.
    user->UpdateLevelStatistic(3, [](User::LevelStatistic& r) { r.totalCount = 2; });
    EXPECT_EQ(user->level(), 2);
    EXPECT_EQ(user->GetScore(1), 100);
    EXPECT_EQ(user->GetScore(3), 0);
    EXPECT_EQ(user->GetScore(9), 0);
    // Asking for the score of an unplayed level gives 0 without creating a record, unlike Item(),
    // which adds what it does not find.
    EXPECT_FALSE(user->sessions.Contains(9));
}

} // namespace
