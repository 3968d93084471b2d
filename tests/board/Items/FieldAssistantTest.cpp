/*
 * Builds boards from levels put together in memory and checks the cells, their contents, the
 * background and the log. A test registers templates with MakeScene, fills the session's level
 * through LevelCell, starts the build coroutine and then steps frames, since the build yields
 * before it makes a cell. Other tests replace contents through Add, make a build fail or remove
 * the board. Leftovers show up in the static registries of cells and live objects, which the
 * checks count.
 */
#include "board/Items/FieldAssistant.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

#include "board/BoardContentFixture.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/SlotContent.h"
#include "board/SlotSettings.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "board/TestPieces.h"
#include "core/Assistants/Project.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Tavrik::GameCore::int2;

// Every test starts with a new level numbered 7, the number the expected log lines carry. `field`
// stays unset until MakeScene is called.
class FieldAssistantTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        session.level = std::make_shared<LevelDesign>();
        session.level->number = 7;
    }

    // The template registry and the builder.
    void MakeScene(const std::vector<std::string>& names) {
        MakeContent(names);
        field = engine::Ref<FieldAssistant>(engine::GameObject::Create("Field").AddComponent<FieldAssistant>());
    }

    // A cell of the level holding entries by template name (a chip entry unless said otherwise).
    SlotSettings& LevelCell(int2 at, const std::vector<std::string>& names = {},
                            SlotContent::Type type = SlotContent::Type::Chip) {
        auto settings = std::make_shared<SlotSettings>(at);
        for (const std::string& name : names)
            settings->content.push_back(std::make_shared<SlotContent>(name, type));
        // The level shares ownership of the settings, so the returned reference outlives the local
        // pointer for as long as the level keeps its list.
        session.level->slots.push_back(settings);
        return *settings;
    }

    // Needs `field`, so MakeScene has to come first. The build runs here up to its first yield;
    // the cells appear in the frames stepped afterwards.
    void Build() { field->StartCoroutine(field->CreateField()); }

    engine::Ref<FieldAssistant> field;
};

TEST_F(FieldAssistantTest, BuildsANineByNineBoardInTwoFrames) {
    MakeScene({"Slot", "SimpleChip"});
    session.level->SetWidth(9);
    session.level->SetHeight(9);
    // Each cell names an unknown template before the real one, so a build that gave up at the
    // first miss would leave the cells empty. `content.back()` is the SimpleChip entry, which gets
    // the colour.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            LevelCell({x, y}, {"Unheard of", "SimpleChip"}).content.back()->Item("color").ItemColor = ItemColor::Blue;

    Build();
    EXPECT_TRUE(Slot::all.empty()) << "the first slice yields at once";
    RunFrames(1);

    // One stepped frame must be enough for all 9 * 9 = 81 cells.
    ASSERT_EQ(Slot::all.size(), 81u);
    EXPECT_EQ(Slot::all.begin()->second->gameObject().GetName(), "Slot_0x0");
    const Slot& cell = At({2, 3});
    EXPECT_EQ(cell.gameObject().GetName(), "Slot_2x3");
    // A cell's centre lies half a step past its index: (2, 3) stands at 2 + 0.5 and 3 + 0.5 times
    // kOffset.
    EXPECT_EQ(cell.transform().position(), (engine::Vector3{2.5f * kOffset, 3.5f * kOffset, 0.0f}));
    EXPECT_EQ(cell.transform().parent(), field->sceneFolder.Get());
    EXPECT_EQ(At({8, 8}).gameObject().GetName(), "Slot_8x8");
    ASSERT_NE(cell.chip(), nullptr);
    EXPECT_EQ(cell.chip()->gameObject().GetName(), "SimpleChip");
    EXPECT_EQ(dynamic_cast<SimpleChip*>(cell.chip())->color(), ItemColor::Blue) << "from the level entry";
    EXPECT_EQ(cell.Content().size(), 1u) << "the unknown name was skipped";
    // Neighbours are linked by the build as well; y grows upwards, so the bottom neighbour of (2,
    // 3) is (2, 2).
    EXPECT_EQ(cell.Item(Slot::Side::Bottom), &At({2, 2}));
    ASSERT_NE(cell.GetComponent<engine::BoxCollider2D>(), nullptr);
    EXPECT_EQ(cell.GetComponent<engine::BoxCollider2D>()->size, (engine::Vector2{kOffset, kOffset}));
    // Skipping the unknown name is silent: 81 skipped entries leave no line in the log.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FieldAssistantTest, ARepeatedCellIsLoggedAndTheFirstKept) {
    MakeScene({"Slot", "SimpleChip", "Special"});
    // The two entries for (0, 0) name different chips, so the chip's name tells which entry was
    // built.
    LevelCell({0, 0}, {"SimpleChip"});
    LevelCell({0, 0}, {"Special"});
    Build();
    RunFrames(1);

    EXPECT_EQ(Slot::all.size(), 1u);
    EXPECT_EQ(At({0, 0}).chip()->gameObject().GetName(), "SimpleChip");
    EXPECT_TRUE(log.Contains("Level 7: the cell (0, 0) is listed twice; only the first one is built."));
    // One piece in total shows that the second entry's chip was not made and left lying outside
    // the cell.
    EXPECT_EQ(ILiveContent::Count<ISlotContent>(), 1u);
}

TEST_F(FieldAssistantTest, FailedBuildsLeaveNoBoard) {
    struct Case {
        std::string name;
        std::vector<std::string> templates;
        bool bigObject;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no cell template", {"SimpleChip"}, false, "Level 7: the board cannot be built: Slot prefab is missing"},
        {"big object that is not one",
         {"Slot", "SimpleChip"},
         true,
         "Level 7: the board cannot be built: the multi-cell object \"SimpleChip\" at (0, 0) is not a multi-cell "
         "piece"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The level is shared by the cases, so its lists are emptied by hand; otherwise the second
        // case would list (0, 0) twice.
        session.level->slots.clear();
        session.level->bigObjects->clear();
        if (c.bigObject) {
            auto big = std::make_shared<BigObjectSettings>(int2{0, 0});
            // SimpleChip is a registered template, so the name is found and the build fails on the
            // kind of piece instead.
            big->content = std::make_shared<SlotContent>("SimpleChip", SlotContent::Type::Chip);
            session.level->bigObjects->push_back(big);
        }
        LevelCell({0, 0}, {"SimpleChip"});
        MakeScene(c.templates);
        Build();
        RunFrames(2);

        EXPECT_TRUE(log.Contains(c.error)) << (log.Lines().empty() ? "" : log.Lines().back().text);
        EXPECT_TRUE(Slot::all.empty());
        // The registry of cells could be empty while objects live on, so pieces, cells and the
        // scene folder are checked one by one.
        EXPECT_EQ(ILiveContent::Count<ISlotContent>(), 0u);
        EXPECT_EQ(ILiveContent::Count<Slot>(), 0u);
        EXPECT_EQ(engine::GameObject::Find("SceneFolder"), nullptr);
    }
}

TEST_F(FieldAssistantTest, ABuildNeedsALevel) {
    MakeScene({"Slot"});
    session.level = nullptr;
    // The routine is stepped by hand, so the exception comes straight to EXPECT_THROW and does not
    // pass through the coroutine runner.
    engine::Routine build = field->CreateField();
    EXPECT_THROW(build.MoveNext(), std::runtime_error);
}

TEST_F(FieldAssistantTest, AddReplacesOnlyPlainChipsAndKeepsTheirColour) {
    MakeScene({"Slot", "SimpleChip", "Special", "Block", "Modifier"});
    // Each cell has one role: (0, 0) a plain red chip, (1, 0) a special chip, (2, 0) a plain chip
    // with a block, (3, 0) nothing. One cell fits, so the result does not depend on how Add
    // chooses among several.
    LevelCell({0, 0}, {"SimpleChip"}).content.back()->Item("color").ItemColor = ItemColor::Red;
    LevelCell({1, 0}, {"Special"});
    LevelCell({2, 0}, {"SimpleChip"});
    session.level->slots.back()->content.push_back(std::make_shared<SlotContent>("Block", SlotContent::Type::Block));
    LevelCell({3, 0});
    Build();
    RunFrames(1);
    const engine::Ref<ISlotContent> old(At({0, 0}).chip());
    std::vector<std::string> announced;
    Project::onSlotContentPrepareToDestroy.Add(
        [&announced](ISlotContent& c) { announced.push_back(c.gameObject().GetName()); });

    // No colour is asked for with Unknown, so the new chip takes over the red of the chip it
    // replaces.
    const SimpleChip* made = FieldAssistant::Add<SimpleChip>(nullptr, ItemColor::Unknown);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->slot.Get(), &At({0, 0})) << "the only cell with a plain chip and no block";
    EXPECT_EQ(made->color(), ItemColor::Red);
    EXPECT_EQ(announced, std::vector<std::string>{"SimpleChip"});
    EXPECT_TRUE(old->IsKilled());
    EXPECT_EQ(At({0, 0}).chip(), made);

    // Without that chip no cell holds a plain chip outside a block.
    At({0, 0}).SetChip(nullptr);
    // Empty cells, as (0, 0) and (3, 0) are now, are no candidates either: a chip is added here by
    // replacing one.
    EXPECT_EQ(FieldAssistant::Add<SimpleChip>(nullptr, ItemColor::Unknown), nullptr) << "no cell fits";
    EXPECT_EQ(FieldAssistant::Add(nullptr, &At({3, 0}), ItemColor::Red), nullptr) << "no template";

    // A modifier never goes where one of its kind is.
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(FieldAssistant::Add<TestModifier>(nullptr, ItemColor::Unknown), nullptr);
    // Four calls for four cells must give each cell exactly one modifier, in whatever order the
    // cells were chosen. Cells with a block, a special chip or nothing at all take one too.
    for (const auto& [at, cell] : Slot::all)
        EXPECT_EQ(cell->modifiers.size(), 1u) << at.ToString();
    // Every cell has its modifier by now, so the fifth call finds no place and returns null.
    EXPECT_EQ(FieldAssistant::Add<TestModifier>(nullptr, ItemColor::Unknown), nullptr);
}

TEST_F(FieldAssistantTest, RemoveFieldEmptiesTheBoard) {
    MakeScene({"Slot", "SimpleChip"});
    LevelCell({0, 0}, {"SimpleChip"});
    Build();
    RunFrames(1);
    ASSERT_EQ(Slot::all.size(), 1u);

    field->RemoveField();
    // The checks come a frame later, so they do not promise that the objects are gone as soon as
    // RemoveField returns.
    RunFrames(1);
    EXPECT_TRUE(Slot::all.empty());
    EXPECT_TRUE(Slot::allActive.empty());
    EXPECT_EQ(engine::GameObject::Find("SceneFolder"), nullptr);
    EXPECT_EQ(ILiveContent::Count<ISlotContent>(), 0u);
}

TEST_F(FieldAssistantTest, TheRulesBackgroundCoversEveryCellAndGoesWithTheBoard) {
    Prefab("Background", R"({"components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
        {"type": "SlotRenderer", "sizeLeft": 0.1, "sizeRight": 0.1, "sizeTop": 0.1, "sizeBottom": 0.1}]})");
    MakeScene({"Slot", "SimpleChip", "Background"});
    // The template can be looked up only after MakeScene has filled the registry.
    session.background = engine::Ref<SlotRenderer>(Content::GetTemplate<SlotRenderer>("Background"));
    // The cells are listed out of order on purpose: sorted cells would start with (0, 0), and the
    // check on `slots` expects (1, 0) first.
    LevelCell({1, 0});
    LevelCell({0, 0});
    Build();
    RunFrames(1);

    const std::vector<SlotRenderer*> copies = ILiveContent::GetAll<SlotRenderer>();
    ASSERT_EQ(copies.size(), 1u);
    const SlotRenderer& background = *copies[0];
    EXPECT_NE(&background, session.background.Get()) << "a copy, never the template";
    EXPECT_EQ(background.slots, (std::vector<int2>{{1, 0}, {0, 0}})) << "every cell, in file order";
    EXPECT_EQ(background.transform().parent(), field->sceneFolder.Get());
    EXPECT_EQ(background.transform().localPosition(), (engine::Vector3{0.0f, 0.0f, 0.0f}));
    ASSERT_NE(background.mesh(), nullptr);
    // Two cells side by side have 3 * 2 = 6 grid points and 2 + 2 + 1 + 1 = 6 outer edges, so the
    // vertex count below is 6 + 24 + 16 = 46.
    EXPECT_EQ(background.GetComponent<engine::MeshFilter>()->mesh, background.mesh());
    // Six shared face points, six strips and four outer corners of four points each.
    EXPECT_EQ(background.mesh()->vertexCount(), 6 + 6 * 4 + 4 * 4);
    EXPECT_EQ(session.background->mesh(), nullptr) << "the template is left alone";

    field->RemoveField();
    RunFrames(1);
    EXPECT_EQ(ILiveContent::Count<SlotRenderer>(), 0u);
    EXPECT_EQ(engine::GameObject::Find("Background"), nullptr);
}

TEST_F(FieldAssistantTest, AFailedBuildTakesTheBackgroundAway) {
    Prefab("Background", R"({"components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
        {"type": "SlotRenderer"}]})");
    LevelCell({0, 0});
    // Leaving "Slot" out makes the build fail while the background's template is present.
    MakeScene({"SimpleChip", "Background"});
    session.background = engine::Ref<SlotRenderer>(Content::GetTemplate<SlotRenderer>("Background"));
    Build();
    RunFrames(2);
    EXPECT_TRUE(log.Contains("Level 7: the board cannot be built: Slot prefab is missing"));
    // Zero and not one: the template in the registry does not count as a live renderer, so a copy
    // left by the failed build would show.
    EXPECT_EQ(ILiveContent::Count<SlotRenderer>(), 0u);
}
