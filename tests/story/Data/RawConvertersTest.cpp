/*
 * Checks the conversion of raw story tables, whose rows refer to each other by id, into the nested
 * objects the game uses. ZLTRawReader turns JSON text into tables; the FromRaw functions then take
 * one row, mostly with the whole set of tables, so that they can look up the rows it refers to.
 * Most tests build small tables inline, while the first compares a full fixture with the shipped
 * document and needs the BISTRO_ASSETS variable. Errors come in two kinds: JsonError for a wrong
 * shape while reading, and RawConversionError for a side that cannot be converted.
 */
#include "engine/base/JsonMapper.h"

#include "story/Data/RawConversionError.h"
#include "story/Data/ZLTDataReader.h"
#include "story/Data/ZLTRawReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace ZLTData;

namespace {

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened throws
// with its path, which is clearer than a parse error on empty text.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An unset and an empty variable are treated alike. The check runs only when the function is
// called, so tests with inline tables work without the variable.
std::filesystem::path Assets() {
    const char* assets = std::getenv("BISTRO_ASSETS");
    if (!assets || !*assets)
        throw std::runtime_error("BISTRO_ASSETS is not set");
    return assets;
}

// The fixed name "raw.json" is what reading errors report as their file.
ZLT_Data_RAW Raw(const std::string& text) { return ZLTRawReader::Read(text, "raw.json"); }

/// The task's members the converters fill; the rest (thumbnail, rewards, the dialogue header
/// and the scenes' ids, which the shipped document writes as names while the tables number
/// them) is cleared.
Final::Task Filled(Final::Task task) {
    task.Thumbnail.reset();
    task.Rewards.clear();
    if (task.dialogues) {
        // The dialogs are copied out first, because the next line replaces the whole root and
        // would discard them with its header.
        const std::vector<DialogueData> dialogs = task.dialogues->Dialogs;
        task.dialogues = DialogRoot{};
        task.dialogues->Dialogs = dialogs;
        for (DialogueData& dialog : task.dialogues->Dialogs)
            dialog.id.clear();
    }
    return task;
}

/// The task as document text, for a readable difference.
std::string Text(const Final::Task& task) {
    // The writer takes a whole document, so the task is wrapped in one otherwise empty quest.
    ZLT_Data document;
    document.Quests.emplace_back().Tasks.push_back(task);
    return ZLTDataReader::Write(document);
}

} // namespace

// Converts each quest of the fixture and compares it with the shipped quest at the same position,
// so the order of the quests counts as well.
TEST(RawConvertersTest, FixtureConvertsIntoTheShippedQuests) {
    const ZLT_Data shipped = ZLTDataReader::Read(ReadFile(Assets() / "Resources/ZLT_StoryData/ZLTData.json"));
    const ZLT_Data_RAW raw =
        ZLTRawReader::Read(ReadFile(Assets() / "../tests/story/Data/fixtures/raw-tables.json"), "raw-tables.json");
    // Fatal on purpose: the loop uses one index for both lists.
    ASSERT_EQ(raw.Quests.size(), shipped.Quests.size());
    for (std::size_t q = 0; q < raw.Quests.size(); ++q) {
        const QuestItem converted = QuestItem::FromRaw(&raw.Quests[q], raw);
        const QuestItem& expected = shipped.Quests[q];
        EXPECT_EQ(converted.Id, expected.Id);
        EXPECT_EQ(converted.TypeId, expected.TypeId);
        EXPECT_EQ(converted.Order, expected.Order);
        EXPECT_EQ(converted.Name, expected.Name);
        EXPECT_EQ(converted.Description, expected.Description);
        // The orphan task (quest 99) and its dialogue do not come out anywhere.
        ASSERT_EQ(converted.Tasks.size(), expected.Tasks.size()) << "quest " << expected.Id;
        for (std::size_t t = 0; t < expected.Tasks.size(); ++t) {
            // Checked on the unfiltered task, since Filled clears the ids before the comparison
            // below.
            for (const DialogueData& dialog : converted.Tasks[t].dialogues->Dialogs)
                EXPECT_FALSE(dialog.id.empty());
            // Both sides go through the same filter and writer, so a mismatch shows as differing
            // JSON text.
            EXPECT_EQ(Text(Filled(converted.Tasks[t])), Text(Filled(expected.Tasks[t])))
                << "quest " << expected.Id << " task " << t;
        }
    }
}

// Small tables that put each lookup rule under strain: padded ids, ids given as text or as number,
// rows out of order, duplicates and references to nothing.
TEST(RawConvertersTest, QuestsTasksAndSpeeches) {
    const ZLT_Data_RAW raw = Raw(R"({
        "Quests": [{"Id": 7, "ThumbnailId": 0, "RewardPackId": " 5 ", "RequirementPackId": "3"},
                   {"Id": 8, "ThumbnailId": 2}],
        "Thumbnails": [{"Id": "2", "AtlasName": "a", "SpriteName": "first"}, {"Id": " 2 ", "SpriteName": "second"}],
        "Tasks": [{"Id": 3, "Order": 3, "QuestId": 7, "PriceId": 1}, {"Id": 1, "Order": 1, "QuestId": 7},
                  {"Id": 2, "Order": 2, "QuestId": 7}],
        "Prices": [{"Id": 1, "Type": 1, "SubType": 2, "Value": 30}],
        "RewardItems": [{"Id": 5, "Title": "pack", "Type": "P"}, {"Id": 6, "Title": "5", "Type": "COIN"},
                        {"Id": 7, "Title": "5", "Type": "GEM"}],
        "Requirements": [{"Id": 9, "PackId": 3, "Type": 1, "SubType": 4, "Value": 2}, {"Id": 10, "PackId": 4}],
        "Dialogues": [{"Id": 20, "TaskId": 1, "DialogueType": "POST", "DialogueId": "D2"},
                      {"Id": 10, "TaskId": 1, "DialogueType": "PRE", "DialogueId": "D1"}],
        "Speechs": [{"Id": 1, "DialogueId": "D1", "Order": 2, "Text": "second", "IsPhoneActive": "1",
                     "Speaker1": "ann_face", "Spk1Side": "Right_1", "Speaker2": "bob", "Spk2Side": "",
                     "Speaker3": "", "Spk3Side": "Left_2", "Speaker4": "nobody", "Spk4Side": "Left_3"},
                    {"Id": 2, "DialogueId": "D1", "Order": 1, "Text": "first", "Side": "Right_4", "IsPhoneActive": "x"}],
        "Speakers": [{"Id": 1, "SpriteName": "ann_face", "SpeakerName": "Ann", "SpeakerId": "ann", "Side": "Left_4"}]
    })");

    const QuestItem quest = QuestItem::FromRaw(&raw.Quests[0], raw);
    EXPECT_FALSE(quest.Thumbnail) << "ThumbnailId 0 names no thumbnail";
    ASSERT_EQ(quest.Tasks.size(), 3u);
    // The rows stand in the order 3, 1, 2 and must come out as 1, 2, 3.
    EXPECT_EQ(quest.Tasks[0].Id, 1);
    EXPECT_EQ(quest.Tasks[1].Id, 2);
    EXPECT_EQ(quest.Tasks[2].Id, 3);
    // Type, SubType and Value of the price row that PriceId 1 names; the row's own Id is not part
    // of the result.
    EXPECT_EQ(quest.Tasks[2].Price, (Final::Price{1, 2, 30}));
    EXPECT_EQ(quest.Tasks[0].Price, Final::Price{}) << "no price row: an empty price";
    // RewardPackId " 5 " is trimmed and then matches the rows whose Title is "5". Row 5, the pack
    // itself, is not among the rewards.
    ASSERT_EQ(quest.Rewards.size(), 2u);
    EXPECT_EQ(quest.Rewards[0], (Final::RewardItem{6, "5", "COIN"}));
    EXPECT_EQ(quest.Rewards[1].Type, "GEM");
    ASSERT_EQ(quest.Requirements.size(), 1u);
    // Type, subtype and value are taken from the row with PackId 3. The first two members stay 0
    // although that row has Id 9 and PackId 3, and the row of pack 4 is left out.
    EXPECT_EQ(quest.Requirements[0], (Final::Requirement{0, 0, 1, 4, 2}));
    EXPECT_FALSE(quest.SerialQuestInfo);
    EXPECT_FALSE(quest.QuestGiverInfo);

    const QuestItem second = QuestItem::FromRaw(&raw.Quests[1], raw);
    ASSERT_TRUE(second.Thumbnail);
    // Both "2" and " 2 " match ThumbnailId 2; the first row in the table wins.
    EXPECT_EQ(second.Thumbnail->SpriteName, "first");
    // The second quest names no reward pack, which gives an empty list and no error.
    EXPECT_TRUE(second.Rewards.empty());

    const std::vector<DialogueData>& dialogs = quest.Tasks[0].dialogues->Dialogs;
    ASSERT_EQ(dialogs.size(), 2u);
    // Dialogue 20 comes first in the table, yet 10 is expected in front. The numeric Id has become
    // text.
    EXPECT_EQ(dialogs[0].id, "10");
    EXPECT_EQ(dialogs[0].DialogueType, "PRE");
    // No speech row names "D2", so the dialogue is kept with no lines.
    EXPECT_TRUE(dialogs[1].speechs.empty());
    const std::vector<Final::Speech>& lines = dialogs[0].speechs;
    ASSERT_EQ(lines.size(), 2u);
    // Lines follow their Order, not their place in the table: the row with Order 2 is written
    // first.
    EXPECT_EQ(lines[0].text, "first");
    EXPECT_EQ(lines[0].side, SpeechSides::Right_4);
    // The flag is text in the table: "1" gives 1, and "x", which is no number, gives 0.
    EXPECT_EQ(lines[0].IsPhoneActive, 0);
    EXPECT_TRUE(lines[0].speakersList.empty());
    EXPECT_EQ(lines[1].IsPhoneActive, 1);
    // Pair 2 has no side: no second speaker. Pair 3 has no speaker text and pair 4 names no
    // row: both are empty speakers on side 0.
    ASSERT_EQ(lines[1].speakersList.size(), 3u);
    // "ann_face" is matched against SpriteName, and the speaker row supplies the name shown. The
    // side Right_1 comes from the speech's pair and replaces the Left_4 of the speaker row.
    EXPECT_EQ(lines[1].speakersList[0].speakerName, "Ann");
    EXPECT_EQ(lines[1].speakersList[0].side, SpeechSides::Right_1);
    EXPECT_EQ(lines[1].speakersList[1], Final::Speaker{});
    EXPECT_EQ(lines[1].speakersList[2], Final::Speaker{});

    const std::vector<Final::Speaker> speakers = Final::Speaker::FromRawCollection(raw);
    ASSERT_EQ(speakers.size(), 1u);
    // Converted on its own, the same speaker keeps the side of its row, Left_4.
    EXPECT_EQ(speakers[0].side, SpeechSides::Left_4);
    // A null row is allowed and gives a default object; this is why the functions take a pointer.
    EXPECT_EQ(QuestItem::FromRaw(nullptr, raw), QuestItem{});
}

// Covers the remaining tables, chiefly speeches found by suffix and commands found by cutscene
// name.
TEST(RawConvertersTest, EventsCutScenesLocatorsAndRewards) {
    const ZLT_Data_RAW raw = Raw(R"({
        "BamMeters": [{"Id": 4, "Title": "Rush", "StartTask": 1, "EndTask": 2, "SpeechId": "BM1"}],
        "PersonalLives": [{"Id": 2, "SpeachID": "PL", "BoardPosition": 3, "Title": "Gift"}],
        "ExtraSpeechs": [{"Id": 1, "DialogueId": "BM1_POST", "Order": 1, "Text": "after"},
                         {"Id": 2, "DialogueId": "BM1_PRE", "Order": 2, "Text": "before 2"},
                         {"Id": 3, "DialogueId": "BM1_PRE", "Order": 1, "Text": "before 1"},
                         {"Id": 4, "DialogueId": "BM1", "Order": 1, "Text": "neither"},
                         {"Id": 5, "DialogueId": "PL_PRE", "Order": 1, "Text": "pl"}],
        "CutScenes": [{"Id": 1, "Name": "Intro", "Status": 2}, {"Id": 2, "Name": " Pad "}],
        "Data": [{"Id": 1, "CutsceneId": " Intro\t", "CommandName": "CutsceneWait", "zoomvalue": "3"},
                 {"Id": 2, "CutsceneId": "Other", "CommandName": "CameraShake"},
                 {"Id": 3, "CutsceneId": " Pad ", "CommandName": "CameraShake"}],
        "Locators": [{"Id": 7, "AreaId": "A", "Name": "Door", "PositionId": "p", "YRotation": 90.5,
                      "x": 1, "y": 2, "z": 3, "Postion": "ignored"}],
        "TimeManagements": [{"Id": 1, "Person": "Nella", "FormatedId": "TM1", "TimeLimit": 30, "Demand4": "tea"}],
        "BamMeterRewards": [{"Id": 1, "Title": "Coins", "Count": 5, "Duration": 6, "SpecialPack": 1, "AreaId": 2, "Rank": 3}],
        "DailyRewards": [{"Id": 2, "Title": "Gems", "Count": 1, "DayId": 4}]
    })");

    const Final::BamMeter meter = Final::BamMeter::FromRaw(&raw.BamMeters[0], raw);
    // The cast compares just the inherited part, which must equal the raw row; the speech lists
    // are what the conversion adds.
    EXPECT_EQ(static_cast<const Intermediate::BamMeter&>(meter), raw.BamMeters[0]);
    // The lists are found by SpeechId plus "_PRE" or "_POST": "BM1" gives "BM1_PRE" and
    // "BM1_POST". The row with the plain id "BM1" lands in neither list, and the two lines before
    // are sorted by Order.
    ASSERT_EQ(meter.PreSpeechs.size(), 2u);
    EXPECT_EQ(meter.PreSpeechs[0].text, "before 1");
    EXPECT_EQ(meter.PreSpeechs[1].text, "before 2");
    ASSERT_EQ(meter.PostSpeechs.size(), 1u);
    EXPECT_EQ(meter.PostSpeechs[0].text, "after");
    const Final::PersonalLife life = Final::PersonalLife::FromRaw(&raw.PersonalLives[0], raw);
    EXPECT_EQ(life.BoardPosition, 3);
    ASSERT_EQ(life.PreSpeechs.size(), 1u);
    // No row has the id "PL_POST", so the list is empty and nothing is thrown.
    EXPECT_TRUE(life.PostSpeechs.empty());

    // Trimmed command ids against the name as written: " Pad " matches no trimmed id.
    const Cutscene intro = Cutscene::FromRaw(&raw.CutScenes[0], raw);
    // The table holds the number 2; the converted status is text.
    EXPECT_EQ(intro.status, "2");
    // The id " Intro\t" holds a JSON tab escape, so spaces and tab are both trimmed before it
    // matches "Intro". The command of "Other" is left out.
    ASSERT_EQ(intro.data.size(), 1u);
    EXPECT_EQ(intro.data[0].commandName, "CutsceneWait");
    // The row's "zoomvalue" does not turn into a parameter.
    EXPECT_TRUE(intro.data[0].parameters.empty());
    EXPECT_TRUE(Cutscene::FromRaw(&raw.CutScenes[1], raw).data.empty());

    const std::vector<Final::Locator> locators = Final::Locator::FromRaw(raw);
    ASSERT_EQ(locators.size(), 1u);
    // Id and YRotation are kept as JSON text, so a number reads back as written: 90.5 gives
    // "90.5".
    EXPECT_EQ(locators[0].Id.json, "7");
    EXPECT_EQ(locators[0].YRotation.json, "90.5");
    // The position is built from x, y and z; the text under "Postion" plays no part.
    EXPECT_EQ(locators[0].Position, (Vector3{1, 2, 3}));

    const Final::TimeManagement row = Final::TimeManagement::FromRaw(&raw.TimeManagements[0], raw);
    EXPECT_EQ(row.TimeLimit, "30");
    EXPECT_EQ(row.Demand4, "tea");
    // The two reward tables refer to no other rows, so their conversion takes a row alone, without
    // the set of tables.
    const Final::BamMeterReward reward = Final::BamMeterReward::FromRaw(raw.BamMeterRewards[0]);
    EXPECT_EQ(reward.SpecialPack, 1);
    EXPECT_EQ(reward.Rank, 3);
    EXPECT_EQ(Final::DailyReward::FromRaw(raw.DailyRewards[0]).DayId, 4);
}

// A side must be spelled exactly as a known name: an unknown word, a digit and a wrong first
// letter in "left_1" are all refused. The error has to name the kind and Id of the row that holds
// the bad text.
TEST(RawConvertersTest, BadSidesNameTheirRow) {
    struct Case {
        const char* speech;
        const char* row;
    };
    const Case cases[] = {
        {R"("Side": "Middle")", "Speech row 5"},
        {R"("Side": "3")", "Speech row 5"},
        {R"("Speaker2": "ann", "Spk2Side": "left_1")", "Speech row 5"},
    };
    for (const Case& c : cases) {
        // The case's text fills the end of the speech row. The speaker's own side "Up" is bad too,
        // but in the third case the pair gives a side, so the error must name Speech row 5 and not
        // Speaker row 9.
        const ZLT_Data_RAW raw = Raw(std::string(R"({"Speakers": [{"Id": 9, "SpriteName": "ann", "Side": "Up"}],)") +
                                     R"("Speechs": [{"Id": 5, "DialogueId": "D", )" + c.speech + "}]}");
        try {
            // The result is dropped because only the exception matters; reaching the next line
            // means the bad side was accepted.
            Final::Speech::FromRaw(&raw.Speechs[0], raw);
            ADD_FAILURE() << c.speech << " converted";
        } catch (const RawConversionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.row), std::string::npos) << e.what();
        }
    }
    // A speaker row's own side counts when no side is given.
    const ZLT_Data_RAW raw = Raw(R"({"Speakers": [{"Id": 9, "SpriteName": "ann", "Side": "Up"}]})");
    try {
        Final::Speaker::FromRawCollection(raw);
        ADD_FAILURE() << "side \"Up\" converted";
    } catch (const RawConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("Speaker row 9"), std::string::npos) << e.what();
    }
    // A side passed in replaces the row's own, so the bad "Up" does no harm here.
    EXPECT_EQ(Final::Speaker::FromRaw(&raw.Speakers[0], "Right_3").side, SpeechSides::Right_3);
}

// Each case has one value of the wrong type and the JSON pointer expected for it. In "/Tasks/1"
// the empty row before it is accepted, since members may be absent, but a null row is not. The
// empty pointer stands for the document itself, here an array where an object is needed.
TEST(RawConvertersTest, WrongShapesNameTheFileAndPointer) {
    struct Case {
        const char* text;
        const char* pointer;
    };
    const Case cases[] = {
        {R"({"Quests": {}})", "/Quests"},
        {R"({"Quests": [{"Id": "seven"}]})", "/Quests/0/Id"},
        {R"({"Tasks": [{}, null]})", "/Tasks/1"},
        {R"({"Speechs": [{"Text": []}]})", "/Speechs/0/Text"},
        {R"({"Locators": [{"x": "1"}]})", "/Locators/0/x"},
        {R"({"TaskParameters": 3})", "/TaskParameters"},
        {R"([])", ""},
    };
    for (const Case& c : cases) {
        try {
            Raw(c.text);
            ADD_FAILURE() << c.text << " was read";
        } catch (const engine::JsonError& e) {
            // This is the name Raw passes to the reader, so the error can be traced to its source.
            EXPECT_EQ(e.File(), "raw.json");
            EXPECT_EQ(e.Pointer(), c.pointer) << c.text;
        }
    }
    // Text that is not complete JSON raises the same exception type as a wrong shape, so a caller
    // needs one handler for both.
    EXPECT_THROW(Raw("{"), engine::JsonError);
    // Numbers in text members and integer text in number members are read as such.
    const ZLT_Data_RAW raw = Raw(R"({"Quests": [{"Id": "12", "Name": 5, "Unknown": true, "Tasks": null}]})");
    // "12" is converted to the number 12. That the read gets this far also shows that the unknown
    // member and the null table in the same row are accepted.
    EXPECT_EQ(raw.Quests[0].Id, 12);
    EXPECT_EQ(raw.Quests[0].Name, "5");
}
