/*
 * Drives `BoardBench` through real frames: load a level, build it, settle, change mode and remove
 * it, then load levels that cannot be read. The fixture writes level files and templates to a
 * temporary folder, so the bench goes through the ordinary resource and prefab lookups. Results
 * are read both from the bench and from `BoardDumps`.
 */
#include "board/Automation/BoardBench.h"

#include "engine/data/Resources.h"

#include "board/Automation/BoardDumps.h"
#include "board/BoardContentFixture.h"
#include "board/Items/FieldAssistant.h"
#include "core/Assistants/Project.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A level of two cells, a generator on top: a blue chip (outside the green-only mask) and an
// Unknown one.
const char* kLevel =
    R"xml(<level type="" bonus="" number="3" deep="0" deepHeight="102" color="6" size="(2, 2)" star1="1" star2="2" star3="3" moves="5" path="" ColorProbabilities="0;100;0;0;0;0">
  <parameters /><goals /><extensions />
  <slots>
    <slot position="(0, 0)" spawn="false" exitPoint="false" disableShuffle="false" disableJamSpread="false" disableIceCreamMachine="false" disableCake="false" balloonSpawnPoint="false">
      <c name="SimpleChip" type="0"><p name="color" value="0" coord="(0, 0)" color="2" ingredientId="0" /></c>
    </slot>
    <slot position="(0, 1)" spawn="false" exitPoint="false" disableShuffle="false" disableJamSpread="false" disableIceCreamMachine="false" disableCake="false" balloonSpawnPoint="false">
      <c name="Generator" type="2" />
      <c name="SimpleChip" type="0"><p name="color" value="0" coord="(0, 0)" color="100" ingredientId="0" /></c>
    </slot>
  </slots>
</level>)xml";

} // namespace

class BoardBenchTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        // The base fixture has made its hand-steered session current; it steps down here so that
        // it does not stand in for the bench.
        BoardSession::ClearCurrent(session);
        engine::Resources::SetRoot(temp / "assets");
        // The number is padded to eight digits in the resource name, so level 3 is looked up as
        // "Levels/level_00000003" under the `Resources` folder.
        temp.Write("assets/Resources/Levels/level_00000003.xml", kLevel);
        // The element is never closed, which makes level 4 a file that exists but does not parse.
        temp.Write("assets/Resources/Levels/level_00000004.xml", "<level number=\"4\">");
        MakeContent({"Slot", "SimpleChip", "Generator"});
        engine::GameObject::Create("Field").AddComponent<FieldAssistant>();
        engine::GameObject& object = engine::GameObject::Create("Bench");
        // The object is inactive while the component is added, so it turns active with the bench
        // in place and `bench` already set.
        object.SetActive(false);
        bench = engine::Ref<BoardBench>(object.AddComponent<BoardBench>());
        object.SetActive(true);
    }

    engine::Ref<BoardBench> bench;
};

TEST_F(BoardBenchTest, PlaysACopyOfTheLevelAndSettlesBackToWait) {
    ASSERT_EQ(BoardBench::Find(), bench.Get());
    int starts = 0;
    // The handler holds a reference to a local of this test; the fixture's `TearDown` clears the
    // project's delegates afterwards.
    Project::onLevelStart.Add([&starts] { ++starts; });
    bench->Load(3);
    // `Load` returns with the build still pending; the next frame completes it and raises the
    // level start once.
    EXPECT_EQ(BoardDumps::State(), "building");
    RunFrames(1);

    EXPECT_TRUE(bench->built());
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(bench->isPlaying());
    EXPECT_EQ(bench->GetMode(), PlayingMode::Wait);
    EXPECT_EQ(bench->colorMask().size(), 1u) << "only green has a weight";
    // Baked before the build: blue is outside the mask (it becomes red), an unknown colour is
    // drawn from the mask.
    EXPECT_EQ(BoardDumps::DumpBoard()["cells"][0]["chip"]["color"], "Red");
    EXPECT_EQ(BoardDumps::DumpBoard()["cells"][1]["chip"]["color"], "Green");
    // The dump shows Green for this cell while the loaded design still says Unknown, so the
    // colours were baked into a copy.
    EXPECT_EQ(bench->loaded()->slots[1]->chip()->Item("color").ItemColor, ItemColor::Unknown)
        << "the level as read is left alone";

    // The first change is accepted because the mode is Wait. That leaves it in Gravity, so the
    // second is refused and logged, and two frames with nothing left to fall bring it back to
    // Wait.
    EXPECT_TRUE(bench->SetMode(PlayingMode::Gravity));
    EXPECT_FALSE(bench->SetMode(PlayingMode::Matching)) << "only from Wait";
    EXPECT_TRUE(log.Contains(BoardSession::kModeRefused));
    RunFrames(2);
    EXPECT_EQ(bench->GetMode(), PlayingMode::Wait) << "settled after Gravity";
    EXPECT_EQ(BoardDumps::State(), "settled");

    int ends = 0;
    Project::onLevelEnd.Add([&ends] { ++ends; });
    bench->Remove();
    // The level end and the "none" state are checked after a frame has run, not straight after
    // `Remove`.
    RunFrames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(BoardDumps::State(), "none");
}

TEST_F(BoardBenchTest, ALevelThatDoesNotReadIsRefusedWithTheReadersMessage) {
    try {
        bench->Load(99);
        FAIL() << "no such level";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no level resource \"Levels/level_00000099\"");
    }
    // The catch is wider here because the parser chooses the exception type and wording; just the
    // resource path is required in the message, so that the broken file can be identified.
    try {
        bench->Load(4);
        FAIL() << "a broken level";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Levels/level_00000004"), std::string::npos) << e.what();
    }
    // A refused load must leave the bench idle, neither waiting to build nor reporting a board.
    EXPECT_FALSE(bench->building());
    EXPECT_FALSE(bench->built());
}
