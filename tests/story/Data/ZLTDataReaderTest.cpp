/*
 * Feeds small JSON texts and the shipped story document through the reader and checks the records
 * that come out, the refusals, and the text that writing gives back. One helper wraps a speech in
 * the nesting it needs, and another turns a thrown JsonError into its message and pointer so that
 * a table can compare both. The shipped-document and missing-resource tests load through the
 * shared Resources root instead, so each sets that root and clears it again. The record tests at
 * the end build their data by hand and use no JSON.
 */
#include "story/Data/ZLTDataReader.h"

#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/data/Resources.h"

#include "story/Data/Parameters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

using namespace ZLTData;

namespace {

// An unset and an empty variable both throw. GoogleTest reports the exception as a failure of the
// calling test, so a run without assets does not pass quietly.
std::filesystem::path Assets() {
    const char* assets = std::getenv("BISTRO_ASSETS");
    if (!assets || !*assets)
        throw std::runtime_error("BISTRO_ASSETS is not set");
    return assets;
}

/// A document of one quest with one task whose first PRE line carries `speech` (JSON members).
std::string WithSpeech(const std::string& speech) {
    // The text goes inside the braces of the speech object, so it must come without braces of its
    // own. The speech ends up at /Quests/0/Tasks/0/dialogues/Dialogs/0/speechs/0, the path the
    // pointer checks below rely on.
    return R"({"Quests":[{"Id":1,"Tasks":[{"Id":10,"Price":{"Value":5},"dialogues":{"Dialogs":[)"
           R"({"DialogueType":"PRE","speechs":[{)" +
           speech + R"(}]}]}}]}]})";
}

/// The problem text of a refused document, or "" when it reads.
std::string Refusal(const std::string& text, std::string* pointer = nullptr) {
    // Only JsonError counts as a refusal; another exception type escapes and fails the test.
    try {
        ZLTDataReader::Read(text);
        // `pointer` is not touched here. A document wrongly accepted where the pointer should be
        // "" would pass the pointer check, and it is the search for the problem text that then
        // fails.
        return "";
    } catch (const engine::JsonError& e) {
        // EXPECT and not ASSERT, because ASSERT returns from the function without a value and this
        // one returns a string.
        EXPECT_EQ(e.File(), "ZLT_StoryData/ZLTData");
        if (pointer)
            *pointer = e.Pointer();
        return e.what();
    }
}

} // namespace

TEST(ZLTDataReaderTest, SideNamesAndBlanks) {
    struct Case {
        const char* member;
        SpeechSides side;
    };
    // An empty, blank, null or absent side reads as Left_1; the "order" entry is the absent one. A
    // number is accepted too, and 5 gives Right_3.
    const Case cases[] = {
        {R"("side":"")", SpeechSides::Left_1},         {R"("side":" ")", SpeechSides::Left_1},
        {R"("order":1)", SpeechSides::Left_1},         {R"("side":null)", SpeechSides::Left_1},
        {R"("side":"Right_2")", SpeechSides::Right_2}, {R"("side":5)", SpeechSides::Right_3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const ZLT_Data data = ZLTDataReader::Read(WithSpeech(c.member));
        // WithSpeech builds one element at each level, so the plain [0] indexes are in range.
        EXPECT_EQ(data.Quests[0].Tasks[0].dialogues->Dialogs[0].speechs[0].side, c.side);
    }
}

TEST(ZLTDataReaderTest, RefusedDocumentsNameThePointerAndTheProblem) {
    struct Case {
        // Owns its text, since WithSpeech returns a temporary that a `const char*` would outlive.
        std::string text;
        const char* pointer;
        const char* problem;
    };
    // Pointers count array positions from 0, and a fault in the root value itself has the empty
    // pointer. Enum names are matched with their case, so "right_2" is refused although "Right_2"
    // reads. "99999999999" is all digits but larger than 2147483647, the top of a 32-bit int,
    // while a small number in quotes is accepted in the lenient test below.
    const Case cases[] = {
        {WithSpeech(R"("side":"Bogus")"), "/Quests/0/Tasks/0/dialogues/Dialogs/0/speechs/0/side", "SpeechSides"},
        {WithSpeech(R"("side":"right_2")"), "/Quests/0/Tasks/0/dialogues/Dialogs/0/speechs/0/side", "SpeechSides"},
        {R"({"Quests":{}})", "/Quests", "expected an array"},
        {R"({"Quests":[{"Id":"one"}]})", "/Quests/0/Id", "expected an integer"},
        {R"({"Quests":[{"Id":1.5}]})", "/Quests/0/Id", "expected an integer"},
        {R"({"Quests":[{"Id":"99999999999"}]})", "/Quests/0/Id", "expected an integer"},
        {R"({"Quests":[{"Name":true}]})", "/Quests/0/Name", "expected a string"},
        {R"({"Quests":[{"Tasks":[{"Price":3}]}]})", "/Quests/0/Tasks/0/Price", "expected an object"},
        {R"({"Quests":[null]})", "/Quests/0", "null"},
        {R"({"Cutscenes":[{"data":[{"parameters":{"A":[1]}}]}]})", "/Cutscenes/0/data/0/parameters/A",
         "expected a string"},
        {R"([1])", "", "expected an object"},
        {R"(null)", "", "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string pointer;
        const std::string message = Refusal(c.text, &pointer);
        EXPECT_EQ(pointer, c.pointer);
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        // rfind with position 0 can match only at the very start, so the result is 0 when the
        // message begins with the document's name and npos otherwise.
        EXPECT_EQ(message.rfind("ZLT_StoryData/ZLTData: ", 0), 0u) << message;
    }
    // Text that breaks off is a syntax error. It carries the same document name in front, and the
    // message gives the line.
    const std::string syntax = Refusal(R"({"Quests": [)");
    EXPECT_EQ(syntax.rfind("ZLT_StoryData/ZLTData: ", 0), 0u) << syntax;
    EXPECT_NE(syntax.find("line 1"), std::string::npos) << syntax;
}

TEST(ZLTDataReaderTest, LenientValuesAndIgnoredKeys) {
    // Each member here has an unusual but accepted form: numbers in quotes or with blanks around
    // them, numbers where text is expected, null, and an unknown key with nested content. A
    // boolean in a text field is still refused, as the table above shows.
    const ZLT_Data data = ZLTDataReader::Read(
        R"({"Quests":[{"Id":"7","Order":null,"Name":12,"Description":2.5,"Unknown":{"deep":[1]},"Tasks":[)"
        R"({"Id":3,"Price":{"Value":" 40 "},"dialogues":{"Dialogs":[{"DialogueType":"pre","speeches":[{"text":"x"}]}]}}]}],)"
        R"("Cutscenes":[{"data":[{"parameters":{"Duration":1.5,"Id":3,"Name":null}}]}],)"
        R"("Locators":[{"Id":{"a":[1,"b"]},"YRotation":90}],)"
        R"("TranslationsRoot":{"m_Script":{"m_PathID":9000000000000000000}}})");
    const QuestItem& quest = data.Quests.at(0);
    EXPECT_EQ(quest.Id, 7);
    // null leaves the number at 0 instead of being refused.
    EXPECT_EQ(quest.Order, 0);
    EXPECT_EQ(quest.Name, "12");
    EXPECT_EQ(quest.Description, "2.5");
    const Final::Task& task = quest.Tasks.at(0);
    EXPECT_EQ(task.Price->Value, 40);
    // "speeches" is not the member's name: the dialogue keeps no lines.
    EXPECT_TRUE(task.dialogues->Dialogs.at(0).speechs.empty());
    // The dialogue type is kept as written, with no change of case.
    EXPECT_EQ(task.dialogues->Dialogs.at(0).DialogueType, "pre");
    // An object member that the document leaves out stays an empty optional, which differs from
    // one that is present with default values.
    EXPECT_FALSE(task.Thumbnail.has_value());
    const auto& parameters = data.Cutscenes.at(0).data.at(0).parameters;
    // Parameter values are held as text, so 1.5 becomes "1.5". A null value adds no entry at all,
    // not even an empty one.
    EXPECT_EQ(parameters.at("Duration"), "1.5");
    EXPECT_EQ(parameters.at("Id"), "3");
    EXPECT_EQ(parameters.count("Name"), 0u);
    // These two fields keep the JSON text of whatever value stands there, an object or a bare
    // number alike.
    EXPECT_EQ(data.Locators.at(0).Id.json, R"({"a":[1,"b"]})");
    EXPECT_EQ(data.Locators.at(0).YRotation.json, "90");
    // Needs a signed 64-bit field: the value is far beyond 32 bits and just under the limit of
    // 9223372036854775807.
    EXPECT_EQ(data.TranslationsRoot->m_Script->m_PathID, 9000000000000000000);
    EXPECT_TRUE(data.Speakers.empty());
}

TEST(ZLTDataReaderTest, MembersInAnyOrderAndRepeatedKeys) {
    const ZLT_Data data = ZLTDataReader::Read(
        R"({"CharacterCallouts":[{"Speech":"hi","SpeakerName":"Nella","Id":3},{"Id":1,"Id":2,"Speech":"yo"}],)"
        R"("Cutscenes":[{"data":[{"parameters":{"A":"1","A":"2"}}]}]})");
    ASSERT_EQ(data.CharacterCallouts.size(), 2u);
    EXPECT_EQ(data.CharacterCallouts[0].Id, 3);
    EXPECT_EQ(data.CharacterCallouts[0].SpeakerName, "Nella");
    EXPECT_EQ(data.CharacterCallouts[0].Speech, "hi");
    EXPECT_EQ(data.CharacterCallouts[1].Id, 1); // a repeated key: the first counts
    // The first-wins rule also holds for the free-form parameter map, where "A" is given as "1"
    // and then "2".
    EXPECT_EQ(data.Cutscenes.at(0).data.at(0).parameters.at("A"), "1");
}

TEST(ZLTDataReaderTest, ShippedDocumentReadsAndRoundTrips) {
    engine::Resources::SetRoot(Assets());
    const ZLT_Data data = ZLTDataReader::Load();
    // The records are already in memory, so the checks below do not need the root, and a failing
    // ASSERT cannot leave it set for later tests.
    engine::Resources::SetRoot({});
    ASSERT_EQ(data.Quests.size(), 2u);
    EXPECT_EQ(data.Quests[0].Tasks.size(), 3u);
    // A lower bound, unlike the exact count above, so the second quest may hold more tasks.
    EXPECT_GE(data.Quests[1].Tasks.size(), 3u);
    EXPECT_EQ(data.Quests[0].Tasks[1].dialogues->Dialogs[0].speechs[0].side, SpeechSides::Right_2);
    EXPECT_EQ(data.Quests[0].Tasks[0].dialogues->m_Script->m_PathID, 7366125284529140000);

    const std::string written = ZLTDataReader::Write(data);
    // Compares whole records, so a field that Write drops or Read misplaces shows up here even if
    // no line above looks at it.
    EXPECT_EQ(ZLTDataReader::Read(written), data);
    // Writing again gives the same text: nothing is lost or reordered on the way.
    EXPECT_EQ(ZLTDataReader::Write(ZLTDataReader::Read(written)), written);
}

TEST(ZLTDataReaderTest, MissingResourceIsRefused) {
    // A missing file gives the same exception type as a malformed document, so callers handle one
    // kind. EXPECT_THROW catches it, and the root is cleared on the next line.
    engine::Resources::SetRoot(std::filesystem::temp_directory_path() / "bistro-no-story");
    EXPECT_THROW(ZLTDataReader::Load(), engine::JsonError);
    engine::Resources::SetRoot({});
}

TEST(ZLTDataRecordsTest, SortQuestsKeepsTheOrderOfEqualIds) {
    QuestsRoot root;
    // The first pair fixes the element type for the rest. The two quests with Id 1 are kept apart
    // by their names, so a sort that is not stable could give "a2 a1".
    for (auto [id, name] : {std::pair{3, "c"}, {1, "a1"}, {2, "b"}, {1, "a2"}}) {
        QuestItem& quest = root.QuestList.emplace_back();
        quest.Id = id;
        quest.Name = name;
    }
    root.SortQuests();
    std::string order;
    for (const QuestItem& quest : root.QuestList)
        order += quest.Name + " ";
    EXPECT_EQ(order, "a1 a2 b c ");
}

TEST(ZLTDataRecordsTest, RewardsMatchTheTitleInListOrder) {
    // The second field is what a title is compared with. "Coins" matches items 1 and 3 although
    // their third fields differ, and "Gems" matches none, which gives an empty list and no error.
    const std::vector<Final::RewardItem> items = {{1, "Coins", "COIN"}, {2, "Lives", "LIFE"}, {3, "Coins", "GEM"}};
    Final::DailyReward daily;
    daily.Title = "Coins";
    const auto rewards = daily.Rewards(items);
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].Id, 1);
    EXPECT_EQ(rewards[1].Id, 3);
    Final::BamMeterReward meter;
    meter.Title = "Gems";
    EXPECT_TRUE(meter.Rewards(items).empty());
}

TEST(ZLTDataRecordsTest, ParameterViewFollowsTheKeys) {
    engine::LogRecorder log;
    Final::Parameters parameters;
    parameters.m_keys = {"a", "b"};
    parameters.m_values = {"1", "2"};
    EXPECT_EQ(parameters.ToDictionary().size(), 2u);
    parameters.m_keys.push_back("c");
    parameters.m_values.push_back("3");
    // The view was built with two entries by the call above, yet the added key is found, so a
    // change of the key list is noticed.
    EXPECT_EQ(parameters.TheParameterValue("c"), "3");
    EXPECT_THROW(parameters.TheParameterValue("d"), std::out_of_range);
    parameters.SetParameterValue("a", "10");
    EXPECT_EQ(parameters.TheParameterValue("a"), "10"); // the kept view is reused
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);

    // Fewer values than keys and a repeated key: pairs up to the shorter list, first wins, one warning.
    Final::Parameters uneven;
    uneven.m_keys = {"x", "y", "x", "z"};
    uneven.m_values = {"1", "2", "3"};
    // Worked through: x takes "1", y takes "2", the second x with "3" is dropped, and z has no
    // value left. Two entries remain.
    const auto& view = uneven.ToDictionary();
    EXPECT_EQ(view.size(), 2u);
    EXPECT_EQ(view.at("x"), "1");
    // The count was 0 before this view was built, so the short list and the repeated key together
    // give a single warning.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
    EXPECT_THROW(uneven.TheParameterValue("z"), std::out_of_range);
}

TEST(ZLTDataRecordsTest, NameListsInOrder) {
    using Keys = Final::Parameters::ParamKeys;
    using Commands = Final::Datum::CommandNames;
    // Size, ends and one middle position are pinned, so adding, removing or moving a name means
    // changing these numbers too. Names are compared letter for letter, including the spelling
    // "ParellelWalk".
    EXPECT_EQ(Keys::All.size(), 54u);
    EXPECT_EQ(Keys::All.front(), "RotationY");
    EXPECT_EQ(Keys::All[3], "ParellelWalk");
    EXPECT_EQ(Keys::All.back(), "MinDuration");
    EXPECT_EQ(Keys::Index, "Index");
    EXPECT_EQ(Commands::All.size(), 53u);
    EXPECT_EQ(Commands::All.front(), "CharacterCreateAndSet");
    EXPECT_EQ(Commands::All[26], "AnimateItem");
    EXPECT_EQ(Commands::All.back(), "CharacterLeave");
    EXPECT_EQ(Final::Parameters::SubCutSceneGroups::IntervalTrigger, "IntervalTrigger");
}
