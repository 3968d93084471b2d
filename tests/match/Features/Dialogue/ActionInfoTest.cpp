/*
 * Checks how dialogue actions pass between XML and objects, from single elements to whole scripts.
 * The helpers parse one element into an action and write an action back as compact text, so many
 * tests compare text in with text out. Tables of cases cover the class table, display names,
 * details, defaults, refusals and their exact messages. The later tests go through Dialogue, where
 * an element that cannot be read is skipped with a warning and the rest of the script is kept. The
 * last one reads fixture files from a folder found through the BISTRO_ASSETS environment variable.
 */
#include "match/Features/Dialogue/ActionInfo.h"

#include "engine/base/Log.h"
#include "engine/base/Xml.h"
#include "engine/runtime/SubclassTable.h"

#include "board/LevelDesign.h"
#include "board/LevelExtensionInfo.h"
#include "match/Features/Dialogue/ActionAddBomb.h"
#include "match/Features/Dialogue/ActionCharacter.h"
#include "match/Features/Dialogue/ActionDelay.h"
#include "match/Features/Dialogue/ActionHelper.h"
#include "match/Features/Dialogue/ActionHighlightSlots.h"
#include "match/Features/Dialogue/ActionLimitInteraction.h"
#include "match/Features/Dialogue/ActionSay.h"
#include "match/Features/Dialogue/ActionSettings.h"
#include "match/Features/Dialogue/ActionWaitNextMove.h"
#include "match/Features/Dialogue/Dialogue.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tavrik::GameCore::int2;

// One element read from `xml`.
std::unique_ptr<ActionInfo> ParseOne(const std::string& xml, std::string* problem = nullptr) {
    // The document is destroyed on return, so the action handed back must own its values and not
    // refer to any XML node.
    pugi::xml_document document;
    // EXPECT and not ASSERT, because the fatal form returns without a value and does not compile
    // in a function that returns one. After a failed load the parser is still called, with
    // whatever root the document has.
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    return ActionInfo::Parse(document.document_element(), problem);
}

// The element `action` is written as, on one line.
std::string Written(const ActionInfo& action) {
    // ToXML needs a parent to append to, so a throwaway Script root is made. Only the node it
    // returns is turned into text, so the result starts at the action's own element. The document
    // has to outlive that call because nodes are only handles into it.
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Script");
    return engine::Xml::ToText(ActionInfo::ToXML(action, root), engine::Xml::Layout::Compact);
}

// Comparing whole vectors checks the order of the entries too, so a new action must be added to
// the expected list at its alphabetical place.
TEST(ActionInfoTest, TheTableHoldsTheNineActionsByClassName) {
    std::vector<std::string> names;
    for (const auto& entry : ActionInfo::types().Entries())
        names.push_back(entry.name);
    const std::vector<std::string> expected{"ActionAddBomb", "ActionCharacter",      "ActionDelay",
                                            "ActionHelper",  "ActionHighlightSlots", "ActionLimitInteraction",
                                            "ActionSay",     "ActionSettings",       "ActionWaitNextMove"};
    EXPECT_EQ(names, expected);
    for (const auto& entry : ActionInfo::types().Entries()) {
        // An entry must build the class it is listed under: the name given to Create has to come
        // back from ClassName, which is also the element name seen in the written XML.
        const std::unique_ptr<ActionInfo> made = ActionInfo::types().Create(entry.name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ClassName(), entry.name);
    }
}

TEST(ActionInfoTest, DisplayNames) {
    // A leading "Action" is dropped and the rest is split before its capitals, so
    // ActionWaitNextMove gives "Wait Next Move". A bare "Action" leaves an empty name, and
    // "Delay", which has no prefix, stays whole.
    const struct {
        const char* raw;
        const char* name;
    } cases[] = {
        {"ActionWaitNextMove", "Wait Next Move"},
        {"ActionSay", "Say"},
        {"ActionHighlightSlots", "Highlight Slots"},
        {"Action", ""},
        {"Delay", "Delay"},
        {"ActionAddBomb", "Add Bomb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionInfo::GetName(c.raw), c.name) << c.raw;
    EXPECT_EQ(ActionWaitNextMove().ToString(), "Wait Next Move");
}

TEST(ActionInfoTest, Details) {
    // Seconds are shown with two decimals and ties go up in size: 0.125 is exact in binary and
    // must give 0.13, where rounding ties to even would give 0.12. An element without text keeps
    // the default of one second. Bombs show the number of cells, so two cells give x2. A localized
    // line shows its key after an @ and ignores the text attribute.
    const struct {
        const char* xml;
        const char* details;
    } cases[] = {
        {"<ActionDelay>2.5</ActionDelay>", "2.50 sec."},
        {"<ActionDelay>0.125</ActionDelay>", "0.13 sec."},
        {"<ActionDelay>-1</ActionDelay>", "-1.00 sec."},
        {"<ActionDelay/>", "1.00 sec."},
        {R"~(<ActionAddBomb prefab="SB" slots="(1, 2);(3, 4)"/>)~", "SB x2"},
        {"<ActionAddBomb/>", "N/A x0"},
        {R"~(<ActionSay corner="1" localized="1" key="hello" text="ignored"/>)~", "Right: @hello"},
        {R"~(<ActionSay text="Hi there"/>)~", "Left: Hi there"},
        {R"~(<ActionCharacter prefab="PortraitChef" corner="1" pose="Talk"/>)~", "Right: Show PortraitChef (Talk)"},
        {R"~(<ActionCharacter type="1"/>)~", "Left: Hide"},
        {R"~(<ActionWaitNextMove/>)~", ""},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<ActionInfo> action = ParseOne(c.xml);
        // The fatal check ends the test here, since the next line dereferences the pointer.
        ASSERT_NE(action, nullptr) << c.xml;
        EXPECT_EQ(action->GetDetails(), c.details) << c.xml;
    }
}

TEST(ActionInfoTest, DelayDetailsAndTextIgnoreTheLocale) {
    // Under a locale with a decimal comma where the machine has one; the C locale otherwise.
    const char* locale = nullptr;
    // setlocale returns null for a locale the machine lacks and changes nothing then. Once one is
    // accepted, the test on locale stops further calls, so the name in the trace is the one in
    // force.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (!locale && std::setlocale(LC_ALL, name))
            locale = name;
    SCOPED_TRACE(locale ? locale : "C");
    const std::unique_ptr<ActionInfo> action = ParseOne("<ActionDelay>2.5</ActionDelay>");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetDetails(), "2.50 sec.");
    // The written form keeps the short 2.5, unlike the two fixed decimals of the details, and
    // needs a point in both so that a script reads the same on any machine.
    EXPECT_EQ(Written(*action), "<ActionDelay>2.5</ActionDelay>");
    // Even where the comma is the locale's decimal sign, "1,5" must be refused and not read as 1.5
    // or cut to 1.
    EXPECT_EQ(ParseOne("<ActionDelay>1,5</ActionDelay>"), nullptr);
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, "C");
}

TEST(ActionInfoTest, WritesDefaultsAndReadsThemBack) {
    // Numbers and flags are written even at their defaults, while an empty prefab, pose, target or
    // cell list is left out. A line that is not localized writes its text even when empty, and no
    // key.
    const struct {
        const char* name;
        const char* written;
    } cases[] = {
        {"ActionAddBomb", "<ActionAddBomb/>"},
        {"ActionCharacter", R"~(<ActionCharacter corner="0" type="0"/>)~"},
        {"ActionDelay", "<ActionDelay>1</ActionDelay>"},
        {"ActionHelper", R"~(<ActionHelper looping="0" autohide="1"/>)~"},
        {"ActionHighlightSlots", R"~(<ActionHighlightSlots autohide="1"/>)~"},
        {"ActionLimitInteraction", R"~(<ActionLimitInteraction disable="0"/>)~"},
        {"ActionSay", R"~(<ActionSay corner="0" localized="0" text=""/>)~"},
        {"ActionSettings",
         R"~(<ActionSettings mBooster="1" sBooster="1" rollback="1" hints="1" keyPath="untitled"/>)~"},
        {"ActionWaitNextMove", R"~(<ActionWaitNextMove skip="0"/>)~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ActionInfo> made = ActionInfo::types().Create(c.name);
        ASSERT_NE(made, nullptr);
        const std::string text = Written(*made);
        EXPECT_EQ(text, c.written);
        const std::unique_ptr<ActionInfo> again = ParseOne(text);
        ASSERT_NE(again, nullptr);
        // Writing, reading and writing again must settle at once, which shows that attributes left
        // out come back as the same defaults.
        EXPECT_EQ(Written(*again), text);
    }
}

TEST(ActionInfoTest, ReadsEveryAttributeAndWritesItBack) {
    // The comparison is on plain text, so attributes stand here in the order the writer emits
    // them. The cells include a negative number and 2147483647, the largest 32-bit value. In the
    // escaped line the ampersand and the opening bracket must be escaped again, while the closing
    // bracket stays bare.
    const char* cases[] = {
        R"~(<ActionAddBomb prefab="SB" slots="(3, 4);(4, 4)"/>)~",
        R"~(<ActionCharacter prefab="PortraitWaiter" corner="1" type="1" pose="Happy"/>)~",
        "<ActionDelay>0.25</ActionDelay>",
        R"~(<ActionHelper slots="(0, 0);(-1, 2147483647)" looping="2" autohide="0"/>)~",
        R"~(<ActionHighlightSlots slots="(5, 5)" autohide="0"/>)~",
        R"~(<ActionLimitInteraction slots="(1, 1);(1, 2)" disable="1"/>)~",
        R"~(<ActionSay corner="1" localized="1" key="intro"/>)~",
        R"~(<ActionSay corner="0" localized="0" text="Tap &amp; go &lt;now>"/>)~",
        R"~(<ActionSettings mBooster="0" sBooster="1" rollback="0" hints="0" keyPath="swap"/>)~",
        R"~(<ActionWaitNextMove skip="1"/>)~",
    };
    for (const char* xml : cases) {
        const std::unique_ptr<ActionInfo> action = ParseOne(xml);
        ASSERT_NE(action, nullptr) << xml;
        EXPECT_EQ(Written(*action), xml);
    }
}

TEST(ActionInfoTest, OnlyOneIsTrue) {
    // A flag is on for exactly "1". Other values, even " 1" with its leading space, read as off
    // and do not cause a refusal, unlike a bad number in corner or looping.
    const struct {
        const char* value;
        bool skip;
    } cases[] = {{"1", true}, {"0", false}, {"true", false}, {"True", false}, {"", false}, {" 1", false}};
    for (const auto& c : cases) {
        const std::unique_ptr<ActionInfo> action =
            ParseOne(std::string("<ActionWaitNextMove skip=\"") + c.value + "\"/>");
        ASSERT_NE(action, nullptr) << c.value;
        // The cast to a reference throws if the parser built another class, so the type is checked
        // along with the value.
        EXPECT_EQ(dynamic_cast<ActionWaitNextMove&>(*action).skip, c.skip) << c.value;
    }
    // A missing attribute keeps the default, which for the settings is on.
    const std::unique_ptr<ActionInfo> settings = ParseOne(R"~(<ActionSettings hints="true"/>)~");
    ASSERT_NE(settings, nullptr);
    // mBooster is absent and stays on, while hints is present with a value other than "1" and is
    // therefore turned off.
    EXPECT_TRUE(dynamic_cast<ActionSettings&>(*settings).mBooster);
    EXPECT_FALSE(dynamic_cast<ActionSettings&>(*settings).hints);
}

TEST(ActionInfoTest, CellListsReadTheirParts) {
    const std::unique_ptr<ActionInfo> full = ParseOne(R"~(<ActionHelper slots="(3, 4);(4, 4)"/>)~");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(dynamic_cast<ActionHelper&>(*full).slots, (std::vector<int2>{{3, 4}, {4, 4}}));
    const std::unique_ptr<ActionInfo> empty = ParseOne(R"~(<ActionHelper slots=""/>)~");
    ASSERT_NE(empty, nullptr);
    // An empty attribute means no cells and is accepted, whereas an empty part after a trailing
    // semicolon is refused. On writing, the attribute disappears altogether.
    EXPECT_TRUE(dynamic_cast<ActionHelper&>(*empty).slots.empty());
    EXPECT_EQ(Written(*empty), R"~(<ActionHelper looping="0" autohide="1"/>)~");
}

TEST(ActionInfoTest, AHelperMayPointAtANamedObjectInsteadOfCells) {
    const char* xml = R"~(<ActionHelper looping="0" autohide="1" target="Booster_extramoves"/>)~";
    const std::unique_ptr<ActionInfo> action = ParseOne(xml);
    ASSERT_NE(action, nullptr);
    const auto& helper = dynamic_cast<ActionHelper&>(*action);
    EXPECT_EQ(helper.target, "Booster_extramoves");
    EXPECT_TRUE(helper.slots.empty());
    // With a target and no cells, the slots attribute is not written, so the text matches the
    // input exactly.
    EXPECT_EQ(Written(*action), xml);
    EXPECT_EQ(helper.GetDetails(), "at Booster_extramoves");
}

TEST(ActionInfoTest, ElementsThatDoNotReadAreRefused) {
    // Enumerated attributes must be whole numbers within their range, and the message quotes the
    // value as written. 99999999999 is too big for 32 bits: an attribute reports it as not a whole
    // number, while a cell has its own message. 1e39 is refused because it lies beyond the largest
    // float, about 3.4e38.
    const struct {
        const char* xml;
        const char* problem;
    } cases[] = {
        {"<ActionJump/>", "unknown action"},
        {R"~(<ActionCharacter corner="x"/>)~", "corner=\"x\" is not a whole number"},
        {R"~(<ActionCharacter corner="2"/>)~", "corner=\"2\" is out of range (0 to 1)"},
        {R"~(<ActionCharacter corner="-1"/>)~", "corner=\"-1\" is out of range (0 to 1)"},
        {R"~(<ActionCharacter type="5"/>)~", "type=\"5\" is out of range (0 to 1)"},
        {R"~(<ActionSay corner="2"/>)~", "corner=\"2\" is out of range (0 to 1)"},
        {R"~(<ActionHelper looping="9"/>)~", "looping=\"9\" is out of range (0 to 2)"},
        {R"~(<ActionHelper looping="99999999999"/>)~", "looping=\"99999999999\" is not a whole number"},
        {R"~(<ActionHelper slots="(3, 4);junk"/>)~", "slots: \"junk\" is not a cell"},
        {R"~(<ActionHighlightSlots slots="(3, 4);"/>)~", "slots: \"\" is not a cell"},
        {R"~(<ActionLimitInteraction slots="(3, 99999999999)"/>)~", "slots: \"(3, 99999999999)\" does not fit 32 bits"},
        {R"~(<ActionAddBomb slots="(1 1)"/>)~", "slots: \"(1 1)\" is not a cell"},
        {"<ActionDelay>NaN</ActionDelay>", "\"NaN\" is not a finite number of seconds"},
        {"<ActionDelay>Infinity</ActionDelay>", "\"Infinity\" is not a finite number of seconds"},
        {"<ActionDelay>1e39</ActionDelay>", "\"1e39\" is not a finite number of seconds"},
        {"<ActionDelay>1,5</ActionDelay>", "\"1,5\" is not a finite number of seconds"},
        {"<ActionDelay>x</ActionDelay>", "\"x\" is not a finite number of seconds"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string problem;
        EXPECT_EQ(ParseOne(c.xml, &problem), nullptr) << c.xml;
        EXPECT_EQ(problem, c.problem) << c.xml;
    }
}

TEST(ActionInfoTest, TheExampleScriptGivesTwoActions) {
    // The recorder is made before the script is read so that it catches the warning checked at the
    // end.
    engine::LogRecorder log;
    const Dialogue::ActionList script = Dialogue::ReadScript(
        R"~(<Script><ActionDelay>2.5</ActionDelay><Unknown/><ActionWaitNextMove skip="1"/></Script>)~", "level 7");
    // Unknown stands between two good elements: skipping it must not end the script, so the wait
    // moves up to index 1.
    ASSERT_EQ(script.size(), 2u);
    EXPECT_FLOAT_EQ(dynamic_cast<ActionDelay&>(*script[0]).seconds, 2.5f);
    EXPECT_TRUE(dynamic_cast<ActionWaitNextMove&>(*script[1]).skip);
    EXPECT_TRUE(log.Contains("Tutorial script of level 7: <Unknown> is skipped (unknown action)"));
}

TEST(ActionInfoTest, ScriptsThatAreNotWholeDocumentsAreEmpty) {
    // Here the whole text is rejected, unlike a bad element inside a well-formed script, which
    // costs only itself. The lone root with nothing in it is valid XML but holds no actions.
    const char* cases[] = {
        "",
        "not xml",
        "<Script>",
        "<Script/>",
        "<Script><ActionDelay>1</ActionDelay>",              // cut off: nothing, not the part read
        "<Script><ActionDelay>1</ActionDelay></Script><x/>", // two roots
    };
    for (const char* text : cases)
        EXPECT_TRUE(Dialogue::ReadScript(text, "level 1").empty()) << text;
}

TEST(ActionInfoTest, TheScriptOfALevelFileIsReadFromItsActionsParameter) {
    // The script is stored as text inside the level's XML, so its angle brackets are escaped.
    // Reading the level undoes that escaping, and the resulting text is then parsed as a document
    // of its own.
    const std::string level =
        R"~(<level type="" bonus="" number="3" deep="0" deepHeight="102" color="6" size="(9, 9)" )~"
        R"~(star1="1" star2="2" star3="3" moves="30" path="" physic="">)~"
        "<parameters/><goals/><extensions><exten type=\"Dialogue\">"
        R"~(<level name="actions" value="0" coord="(0, 0)" color="100" ingredientId="0">)~"
        "&lt;Script&gt;&lt;ActionDelay&gt;2.5&lt;/ActionDelay&gt;&lt;Unknown/&gt;"
        "&lt;ActionWaitNextMove skip=\"1\"/&gt;&lt;/Script&gt;</level>"
        "</exten></extensions><slots/></level>";
    const std::shared_ptr<LevelDesign> design = LevelDesign::Read(level, "level 3");
    ASSERT_EQ(design->extensions.size(), 1u);
    engine::LogRecorder log;
    const Dialogue::ActionList script = Dialogue::GetActionList(*design->extensions[0], "level 3");
    ASSERT_EQ(script.size(), 2u);
    EXPECT_EQ(script[0]->ClassName(), "ActionDelay");
    EXPECT_EQ(script[1]->ClassName(), "ActionWaitNextMove");

    // An entry without the parameter gets an empty one, and no script.
    LevelExtensionInfo bare;
    EXPECT_TRUE(Dialogue::GetActionList(bare, "level 3").empty());
    EXPECT_TRUE(LevelParameter::HasParameter(bare.levelParameters, "actions"));
}

TEST(ActionInfoTest, SampleScriptsAndBrokenFixturesReadAndWriteBack) {
    // The variable must name the assets folder, as the fixtures are reached from its parent
    // directory.
    const char* assets = std::getenv("BISTRO_ASSETS");
    ASSERT_NE(assets, nullptr);
    const std::filesystem::path folder =
        std::filesystem::path(assets) / ".." / "tests" / "match" / "Features" / "Dialogue" / "scripts";
    // The count is of actions that were read, after the refused elements are dropped; zero stands
    // for a script that yields nothing.
    const struct {
        const char* file;
        std::size_t actions;
    } cases[] = {
        {"swap-tutorial.xml", 11}, {"all-actions.xml", 18},   {"unknown-element.xml", 2},
        {"cut-off.xml", 0},        {"not-xml.xml", 0},        {"empty.xml", 0},
        {"root-only.xml", 0},      {"bad-attributes.xml", 1}, {"odd-forms.xml", 3},
    };
    // One recorder spans all the files and the second readings too, so a warning raised while
    // reading back written text would also change the total below.
    engine::LogRecorder log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Binary mode keeps the bytes as stored, with no translation of line endings.
        std::ifstream in(folder / c.file, std::ios::binary);
        ASSERT_TRUE(in.good());
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Dialogue::ActionList script = Dialogue::ReadScript(text, c.file);
        EXPECT_EQ(script.size(), c.actions);
        const std::string written = Dialogue::WriteScript(script);
        // The second text is compared with the first written one and not with the file, since
        // skipped elements are not written back.
        EXPECT_EQ(Dialogue::WriteScript(Dialogue::ReadScript(written, c.file)), written);
    }
    // Every refused element of the broken fixture is named once.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 11);
}

} // namespace
