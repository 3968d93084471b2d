/*
 * Checks reading a level from XML text and writing it back. One long text covers every element,
 * and shorter ones built around a minimal root cover defaults, stray elements, unknown attributes,
 * escaping and incomplete entries. The main rule is that a file in the writer's layout comes back
 * as the same text, so attribute order, indentation and number format are all part of the
 * contract. The last test applies that rule to every sample level, found through the same resource
 * names the game uses.
 */
#include "board/LevelDesign.h"

#include "engine/base/NumberText.h"
#include "engine/data/Resources.h"

#include "board/LevelFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using Tavrik::GameCore::int2;

namespace {

// Every part of the level file, in the writer's own layout: reading it and writing it back
// must give the same text.
const char* const kFullLevel =
    R"~(<level type="SwapRule" bonus="MovesBonus" number="7" deep="1" deepHeight="40" color="5" size="(8, 10)" star1="150" star2="250" star3="400" moves="25" path="Chapter 1" physic="Realistic" ColorProbabilities="100;50;100;100;100;0" longLineTrick="3">
  <parameters>
    <param name="actions" value="0.5" coord="(1, -2)" color="3" ingredientId="3700">&lt;tip /&gt;</param>
  </parameters>
  <goals>
    <goal type="CollectionGoal">
      <param name="count" value="12" coord="(0, 0)" color="100" ingredientId="0" />
    </goal>
  </goals>
  <extensions>
    <exten type="Wall">
      <slot coord="(2, 3)">
        <param name="h" value="1" coord="(0, 0)" color="100" ingredientId="0" />
      </slot>
      <level name="thickness" value="-0.25" coord="(0, 0)" color="100" ingredientId="0" />
    </exten>
  </extensions>
  <slots>
    <slot position="(0, 0)" spawn="true" exitPoint="false" disableShuffle="true" disableJamSpread="false" disableIceCreamMachine="false" disableCake="true" balloonSpawnPoint="false">
      <c name="Generator" type="2" />
      <c name="SimpleChip" type="0">
        <p name="color" value="0" coord="(0, 0)" color="4" ingredientId="0" />
      </c>
    </slot>
  </slots>
  <bigObjects>
    <bigObject position="(3, 4)">
      <BlockDataBigObject blockType="Shell" itemAmount="2" secondaryItemsAmount="3,4" dropTypes="Pearl" obstacleTypes="" />
      <c name="Shell" type="1" />
    </bigObject>
  </bigObjects>
</level>
)~";

// A level with only what is required, around `body` (the child elements).
std::string Minimal(const std::string& body, const std::string& rootExtra = "") {
    // The extra attributes land at the end of the root tag, after path. The physic, the colour
    // probabilities and the bigObjects element are left out on purpose, as the parts that may be
    // absent.
    return R"~(<level type="" bonus="" number="1" deep="0" deepHeight="102" color="6" size="(9, 9)" star1="1" )~"
           R"~(star2="2" star3="3" moves="30" path="")~" +
           rootExtra + ">" + body + "</level>";
}

const std::string kEmptyLists = "<parameters/><goals/><extensions/><slots/>";

TEST(LevelDesignTest, ReadsEveryPartAndWritesItBackInTheSameFormAndOrder) {
    const auto level = LevelDesign::Read(kFullLevel, "full.xml");

    EXPECT_EQ(level->type.name, "SwapRule");
    EXPECT_FALSE(level->type.IsValid()) << "no registry: the name is kept, the reference is null";
    EXPECT_EQ(level->bonus.name, "MovesBonus");
    EXPECT_EQ(level->number, 7);
    EXPECT_TRUE(level->deep);
    EXPECT_EQ(level->deepHeight, 40);
    EXPECT_EQ(level->colorCount, 5);
    EXPECT_EQ(*level->fieldSize, int2(8, 10));
    EXPECT_EQ(level->width(), 8);
    // The whole area takes its height from deepHeight, 40 here, while the active area keeps the 10
    // rows of the field size.
    EXPECT_EQ(level->area().size, int2(8, 40));
    EXPECT_EQ(level->activeArea().size, int2(8, 10));
    EXPECT_EQ(level->firstStarScore, 150);
    EXPECT_EQ(level->secondStarScore, 250);
    EXPECT_EQ(level->thirdStarScore, 400);
    EXPECT_EQ(level->movesCount, 25);
    EXPECT_EQ(level->path, "Chapter 1");
    EXPECT_EQ(level->chipPhysic, "Realistic");
    EXPECT_EQ(level->szColorProbabilities, "100;50;100;100;100;0");
    // A root attribute the level doesn't know is kept as a pair of name and text, so it can be
    // written back.
    EXPECT_EQ(level->ruleAttributes, (std::vector<std::pair<std::string, std::string>>{{"longLineTrick", "3"}}));

    ASSERT_EQ(level->parameters->size(), 1u);
    const LevelParameter& actions = *level->parameters->front();
    EXPECT_EQ(actions.Float, 0.5f);
    EXPECT_EQ(actions.Coordinate, int2(1, -2));
    // Colours and ingredients are stored as numbers: 3 is read as Yellow, and 3700 as Dart on the
    // next line.
    EXPECT_EQ(actions.ItemColor, ItemColor::Yellow);
    EXPECT_EQ(actions.ItemIngredientId, IngredientId::Dart);
    // The file holds the markup escaped, and reading gives it back as plain text.
    EXPECT_EQ(actions.Text, "<tip />");

    ASSERT_EQ(level->goals.size(), 1u);
    EXPECT_EQ(level->goals[0]->type.name, "CollectionGoal");
    EXPECT_EQ(level->goals[0]->Item("count").Int(), 12);

    ASSERT_EQ(level->extensions.size(), 1u);
    LevelExtensionInfo& walls = *level->extensions[0];
    EXPECT_EQ(walls.type.name, "Wall");
    // False only looks the cell up, so a cell lost in reading shows as null instead of being added
    // by the question.
    ASSERT_NE(walls.Item(int2(2, 3), false), nullptr);
    EXPECT_TRUE(walls.Item(int2(2, 3), false)->Item("h").Bool());
    EXPECT_EQ(walls.LevelItem("thickness").Float, -0.25f);

    ASSERT_EQ(level->slots.size(), 1u);
    const SlotSettings& cell = *level->slots[0];
    EXPECT_TRUE(cell.spawn);
    EXPECT_FALSE(cell.exitPoint);
    EXPECT_TRUE(cell.disableShuffle);
    EXPECT_TRUE(cell.disableCake);
    ASSERT_EQ(cell.content.size(), 2u);
    // The type is stored as a number too: 2 is a modifier, 0 a chip and 1 a block.
    EXPECT_EQ(cell.content[0]->type, SlotContent::Type::Modifier);
    EXPECT_EQ(cell.chip()->name, "SimpleChip");
    EXPECT_EQ(cell.chip()->Item("color").ItemColor, ItemColor::Purple);

    ASSERT_EQ(level->bigObjects->size(), 1u);
    const BigObjectSettings& shell = *level->bigObjects->front();
    EXPECT_EQ(shell.anchor(), int2(3, 4));
    EXPECT_EQ(shell.content->type, SlotContent::Type::Block);
    // A list is stored as one text with commas: "3,4" becomes two numbers.
    EXPECT_EQ(shell.blockDataBigObject->secondaryItemsAmount, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(shell.blockDataBigObject->dropTypes, (std::vector<std::string>{"Pearl"}));
    EXPECT_TRUE(shell.blockDataBigObject->obstacleTypes.empty());

    // Compares the complete text, so any change in order, spacing or number format fails here.
    EXPECT_EQ(level->ToXml("level"), kFullLevel);
}

TEST(LevelDesignTest, OptionalPartsReadAsDefaultsAndAreAlwaysWritten) {
    const auto level = LevelDesign::Read(Minimal(kEmptyLists), "minimal.xml");
    EXPECT_EQ(level->chipPhysic, "");
    EXPECT_EQ(level->szColorProbabilities, "100;100;100;100;100;100");
    EXPECT_TRUE(level->bigObjects->empty());

    // What was absent is written out with its default, so reading a minimal file and saving it
    // makes it longer.
    const std::string written = level->ToXml("level");
    EXPECT_NE(written.find(R"~(path="" physic="" ColorProbabilities="100;100;100;100;100;100">)~"), std::string::npos)
        << written;
    EXPECT_NE(written.find("<bigObjects />"), std::string::npos) << written;
}

TEST(LevelDesignTest, OnlyOneMakesADeepLevel) {
    // The match is exact: even a leading space or the word true gives a level that isn't deep.
    const struct {
        const char* text;
        bool deep;
    } cases[] = {{"1", true}, {"0", false}, {"true", false}, {"True", false}, {" 1", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = Minimal(kEmptyLists);
        // The eight characters replaced are the whole attribute with its quotes. The search can't
        // stop at deepHeight, because the equals sign must follow deep directly.
        text.replace(text.find(R"~(deep="0")~"), 8, std::string(R"~(deep=")~") + c.text + "\"");
        EXPECT_EQ(LevelDesign::Read(text, "deep.xml")->deep, c.deep);
    }
}

TEST(LevelDesignTest, ReadsOnlyTheChildrenEachElementOwns) {
    // Each list holds something that doesn't belong: loose text, elements with other names, and
    // extensions without a template. The checks below count what is left after reading.
    const std::string body =
        R"~(<parameters><param name="a" value="1" coord="(0, 0)" color="0" ingredientId="0"/>)~"
        R"~(<anything name="b" value="2" coord="(0, 0)" color="0" ingredientId="0"/>text</parameters>)~"
        R"~(<goals><goal type="G"><param name="count" value="3" coord="(0, 0)" color="0" )~"
        R"~(ingredientId="0"/><other name="x"/></goal></goals>)~"
        R"~(<extensions><exten><slot coord="(0, 0)"/></exten><exten type=""/>)~"
        R"~(<exten type="Wall"><slot coord="(1, 1)"/><other/></exten></extensions>)~"
        R"~(<slots><slot position="(0, 0)" spawn="TRUE" exitPoint="False" disableShuffle="false" )~"
        R"~(disableJamSpread="false" disableIceCreamMachine="false" disableCake="false" )~"
        R"~(balloonSpawnPoint="false"><c name="Chip" type="0"><p name="color" value="0" )~"
        R"~(coord="(0, 0)" color="2" ingredientId="0"/><q name="ignored"/></c><d name="x"/>)~"
        R"~(</slot></slots>)~";
    const auto level = LevelDesign::Read(Minimal(body), "children.xml");

    ASSERT_EQ(level->parameters->size(), 2u) << "every element of <parameters> is a parameter";
    EXPECT_EQ((*level->parameters)[1]->name, "b");
    ASSERT_EQ(level->goals.size(), 1u);
    // The element called other is skipped here, although the parameters list above accepts an
    // element of any name.
    EXPECT_EQ(level->goals[0]->parameters->size(), 1u);
    ASSERT_EQ(level->extensions.size(), 1u) << "an extension without a template name is skipped";
    EXPECT_EQ(level->extensions[0]->slotParameters.size(), 1u);
    ASSERT_EQ(level->slots.size(), 1u);
    // The flags of a cell ignore case, so TRUE counts, unlike the deep attribute, which takes only
    // 1.
    EXPECT_TRUE(level->slots[0]->spawn);
    EXPECT_FALSE(level->slots[0]->exitPoint);
    // Neither the d element beside the entry nor the q element inside it is read.
    ASSERT_EQ(level->slots[0]->content.size(), 1u);
    EXPECT_EQ(level->slots[0]->content[0]->parameters.size(), 1u);
}

TEST(LevelDesignTest, UnknownRootAttributesFollowTheLevelsOwnInFileOrder) {
    // The physic stands between two unknown attributes on purpose. It must go to its own field,
    // and the other two keep their order, zeta before alpha, without being sorted.
    const auto level =
        LevelDesign::Read(Minimal(kEmptyLists, R"~( zeta="1" physic="Simple" alpha="two")~"), "rule.xml");
    EXPECT_EQ(level->chipPhysic, "Simple");
    const std::string written = level->ToXml("level");
    EXPECT_NE(written.find(R"~(ColorProbabilities="100;100;100;100;100;100" zeta="1" alpha="two">)~"),
              std::string::npos)
        << written;
}

TEST(LevelDesignTest, MarkupCharactersSurviveWritingAndReading) {
    LevelDesign level;
    // An XML reader turns a raw line break or tab inside an attribute into a space, so this path
    // survives only if the writer escapes them as character references.
    level.path = "a \"quoted\" <path> & 'more'\nnext\tline";
    LevelParameter& script = level.Item("<&>\"'");
    // This goes into element text, not an attribute, so its line break and the spaces after it
    // must come back unchanged.
    script.Text = "<say>Tom & Jerry</say>\n  <wait time=\"1\" />";
    const auto again = LevelDesign::Read(level.ToXml("level"), "markup.xml");
    EXPECT_EQ(again->path, level.path);
    ASSERT_EQ(again->parameters->size(), 1u);
    EXPECT_EQ(again->parameters->front()->name, script.name);
    EXPECT_EQ(again->parameters->front()->Text, script.Text);
}

TEST(LevelDesignTest, ExtensionWithoutTemplateIsWrittenBare) {
    LevelDesign level;
    level.extensions.push_back(std::make_shared<LevelExtensionInfo>());
    // The entry has content, yet without a template name only the bare element is written and the
    // cell is dropped from the file.
    level.extensions[0]->Item(int2(1, 1), true)->Item("v").SetBool(true);
    const std::string written = level.ToXml("level");
    EXPECT_NE(written.find("<extensions>\n    <exten />\n  </extensions>"), std::string::npos) << written;
}

TEST(LevelDesignTest, LevelParameterLookupAddsWhatIsMissing) {
    LevelDesign level;
    EXPECT_FALSE(level.HasParameter("limit"));
    EXPECT_FALSE(level.HasParameter("limit")) << "testing adds nothing";
    // Asking for a missing parameter creates it with the value 0 and an unknown colour.
    // HasParameter is the call that leaves the list alone.
    LevelParameter& limit = level.Item("limit");
    EXPECT_EQ(limit.Float, 0.0f);
    EXPECT_EQ(limit.ItemColor, ItemColor::Unknown);
    limit.SetInt(4);
    for (int i = 0; i < 20; ++i)
        level.Item("other" + std::to_string(i));
    // Callers may hold on to the reference, because the list keeps pointers and growing it moves
    // only those.
    EXPECT_EQ(&level.Item("limit"), &limit) << "a parameter found stays valid while the list grows";
    EXPECT_EQ(limit.Int(), 4);
    // One limit and twenty others; looking limit up again added nothing.
    EXPECT_EQ(level.parameters->size(), 21u);
}

TEST(LevelDesignTest, SampleLevelsReadAndWriteBackUnchanged) {
    // Through the resource names the game reads: "Levels/count" and "Levels/level_" + eight digits.
    engine::Resources::SetRoot(LevelFiles::Assets());
    const std::optional<std::string> countText = engine::Resources::LoadText("Levels/count");
    ASSERT_TRUE(countText.has_value());
    const auto count = engine::ParseInt(*countText);
    ASSERT_TRUE(count.has_value());
    // With a count of 0 the loop below would check nothing and the test would still pass.
    ASSERT_GE(*count, 1);
    char name[32];
    for (int number = 1; number <= *count; ++number) {
        std::snprintf(name, sizeof name, "Levels/level_%08d", number);
        SCOPED_TRACE(name);
        const std::optional<std::string> text = engine::Resources::LoadText(name);
        ASSERT_TRUE(text.has_value());
        const auto level = LevelDesign::Read(*text, name);
        // The number inside the file has to agree with the one in its name.
        EXPECT_EQ(level->number, number);
        EXPECT_EQ(level->ToXml("level"), *text);
    }
    // One past the count must not load, or there would be a level that the count leaves out and
    // the loop never checked.
    std::snprintf(name, sizeof name, "Levels/level_%08d", *count + 1);
    EXPECT_FALSE(engine::Resources::LoadText(name).has_value()) << "\"Levels/count\" counts every level";

    const auto first = LevelDesign::Read(LevelFiles::Read(LevelFiles::SampleLevels() / "level_00000001.xml"), "1");
    EXPECT_EQ(*first->fieldSize, int2(9, 9));
    // 9 * 9 = 81, so every position of the field has its own cell.
    ASSERT_EQ(first->slots.size(), 81u);
    for (const auto& cell : first->slots) {
        ASSERT_NE(cell->chip(), nullptr);
        EXPECT_EQ(cell->chip()->name, "SimpleChip");
        // Generators belong to the highest row only, which is y = 8 in a field of nine rows
        // counted from 0.
        EXPECT_EQ(cell->HasContent("Generator"), cell->position.y == 8) << cell->position;
    }
}

} // namespace
