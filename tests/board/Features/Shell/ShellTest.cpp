// The shell on boards built from level data: its hitter cells, the hits that take items out,
// the direct-collectible countdown and flight, the two-kind icons and drops, and its bad data.

#include "board/Features/Shell/Shell.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/BigObjectSettings.h"
#include "board/BoardContentFixture.h"
#include "board/Effects/CollectionEffect.h"
#include "board/Features/Rocket/RocketChip.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/HitContext.h"
#include "board/TestPieces.h"
#include "core/Assistants/GameCore/ILiveContent.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Tests put up a board with Build, strike the shell through HitAndScore on a covered cell or
// through Destroy on a neighbour, and read the outcome from the shell, its cells and the number of
// live TestChip objects. Where a test needs a goal, it calls Goal before Build.
class ShellTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        session.level = std::make_shared<LevelDesign>();
        session.level->number = 12;
        // Pearl is a TestChip while the board's own chips are SimpleChip, so
        // ILiveContent::Count<TestChip>() counts the dropped pearls alone.
        Prefab("Pearl", R"({"components": [{"type": "TestChip", "shortName": "Pearl"}]})");
        // One icon is listed, yet tests expect four and even 64 active ones, so the shell has to
        // make the others itself.
        Prefab("Shell", R"({"components": [{"type": "Shell", "reference": {"prefab": "Pearl"},
            "reference2": {"prefab": "Stone"}, "ItemIcons": [{"path": "Items/Item"}]}],
          "children": [{"name": "Items", "children": [{"name": "Item", "components": [{"type": "SpriteRenderer"}]}]}]})");
        // The three listed icons match the largest amount used with this shell, 3.
        Prefab("ShellDirect", R"({"components": [{"type": "Shell", "reference": {"prefab": "Pearl"},
            "IsDirectCollectible": true, "ItemIcons": [{"path": "A"}, {"path": "B"}, {"path": "C"}]}],
          "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "Icon"}]})");
        // With one reference and no direct collecting, this shell drops a pearl per hit, whatever
        // its amount.
        Prefab("ShellOne", R"({"components": [{"type": "Shell", "reference": {"prefab": "Pearl"}}]})");
        Prefab("Fly", R"({"components": [{"type": "CollectionEffect", "speed": [4, 4]}]})");
        MakeContent({"Slot", "SimpleChip", "Pearl", "Stone", "Shell", "ShellDirect", "ShellOne", "Fly"});
        field = engine::Ref<FieldAssistant>(engine::GameObject::Create("Field").AddComponent<FieldAssistant>());
        counter = engine::Ref<engine::Transform>(engine::GameObject::Create("Counter").transform());
    }

    // A 6 by 6 level of plain chips with one shell `name` at (2, 2) holding `amount` items of
    // `dropTypes`; its four cells hold no chip.
    Shell& Build(const std::string& name, int amount, std::vector<std::string> dropTypes = {"Pearl"},
                 int2 anchor = {2, 2}) {
        session.level->SetWidth(6);
        session.level->SetHeight(6);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y) {
                auto cell = std::make_shared<SlotSettings>(int2{x, y});
                // The bare square stays at x 2 to 3 and y 2 to 3 whatever `anchor` is, so a shell
                // anchored at (5, 5) lies on a cell that lists a chip.
                if (x < 2 || x > 3 || y < 2 || y > 3)
                    cell->content.push_back(std::make_shared<SlotContent>("SimpleChip", SlotContent::Type::Chip));
                session.level->slots.push_back(cell);
            }
        auto big = std::make_shared<BigObjectSettings>(anchor);
        big->content = std::make_shared<SlotContent>(name, SlotContent::Type::Block);
        big->blockDataBigObject->itemAmount = amount;
        big->blockDataBigObject->dropTypes = std::move(dropTypes);
        session.level->bigObjects->push_back(big);
        session.active = {{0, 0}, {6, 6}};
        // CreateField is a routine, and the three frames let it place the pieces before At(anchor)
        // is read.
        field->StartCoroutine(field->CreateField());
        RunFrames(3);
        session.playing = false; // pieces stay in their cells
        Shell* shell = dynamic_cast<Shell*>(At(anchor).block());
        EXPECT_NE(shell, nullptr);
        return *shell;
    }

    // A collection goal for every short name, counting what it is given; its icons fly with "Fly".
    void Goal() {
        BoardSession::CollectionGoal goal;
        goal.count = 10;
        // The lambda writes into the fixture, so tests can read the total in `collected`;
        // collectedAt keeps only the position of the latest item.
        goal.collect = [this](ISlotContent& content) {
            ++collected;
            collectedAt = content.transform().position();
        };
        goal.nodeTarget = counter;
        goal.collectionEffect = engine::Ref<CollectionEffect>(Content::GetTemplate<CollectionEffect>("Fly"));
        session.goals.push_back(goal);
    }

    // Destroys the chip at `at` as a hit with `reason` would.
    void Destroy(int2 at, HitReason reason) {
        IChip* chip = At(at).chip();
        // A failed ASSERT_NE leaves only this helper, so the calling test goes on.
        ASSERT_NE(chip, nullptr) << at.ToString();
        // The reason is set before destruction starts, because what the destruction triggers tells
        // a match from a bomb by it.
        chip->context = HitContext(reason);
        chip->StartDestroying();
    }

    engine::Ref<FieldAssistant> field;
    engine::Ref<engine::Transform> counter;
    int collected = 0;
    engine::Vector3 collectedAt{0.0f, 0.0f, 0.0f};
};

// A set makes the comparison independent of the order in which the shell lists its cells; a
// repeated cell merges into one entry.
std::set<std::string> Positions(const std::vector<engine::Ref<Slot>>& cells) {
    std::set<std::string> positions;
    for (const engine::Ref<Slot>& cell : cells)
        positions.insert(cell->position.ToString());
    return positions;
}

} // namespace

TEST_F(ShellTest, ItsEightHitterCellsSurroundItsFourCells) {
    Shell& shell = Build("ShellOne", 1);
    EXPECT_EQ(shell.GetSlots().size(), 4u);
    for (const int2 at : {int2{2, 2}, int2{3, 2}, int2{2, 3}, int2{3, 3}})
        EXPECT_EQ(At(at).block(), &shell) << at.ToString();
    // Two cells on each of four sides make eight. The diagonal corners, such as (1, 1) and (4, 4),
    // are not among them.
    EXPECT_EQ(Positions(shell.hitterSlots),
              (std::set<std::string>{"(2, 1)", "(3, 1)", "(4, 2)", "(4, 3)", "(2, 4)", "(3, 4)", "(1, 2)", "(1, 3)"}));
}

TEST_F(ShellTest, MatchedChipsBesideItHitItOnceEachAndBombsNever) {
    Shell& shell = Build("ShellOne", 1);
    const std::size_t before = ILiveContent::Count<TestChip>(); // the pearls it drops
    // A match of three along row 1: two of its chips touch the shell.
    for (const int2 at : {int2{2, 1}, int2{3, 1}, int2{4, 1}})
        Destroy(at, HitReason::Matching);
    RunFrames(3);
    // (2, 1) and (3, 1) are hitter cells, but (4, 1) is only diagonal to (3, 2), so three
    // destroyed chips give two hits and two pearls.
    EXPECT_EQ(ILiveContent::Count<TestChip>(), before + 2);
    // A bomb's blast beside it does nothing to it.
    Destroy({1, 2}, HitReason::BombExplosion);
    Destroy({1, 3}, HitReason::BombExplosion);
    RunFrames(3);
    // (1, 2) and (1, 3) are hitter cells too, so the unchanged count comes from the reason of the
    // hit, not from distance.
    EXPECT_EQ(ILiveContent::Count<TestChip>(), before + 2);
    EXPECT_EQ(At({2, 2}).block(), &shell);
}

TEST_F(ShellTest, DirectCollectibleShellCountsEachItemThenFliesToTheCounter) {
    Goal();
    Shell& shell = Build("ShellDirect", 3);
    // A Ref can still be asked whether the shell exists after it is destroyed in the loop below;
    // the plain reference must not be used from then on.
    const engine::Ref<Shell> ref(shell);
    EXPECT_EQ(shell.ActiveIconNames(), (std::vector<std::string>{"A", "B", "C"}));
    // Hits on different cells reach the same shell: 3 - 2 leaves 1 item, and the icons go out from
    // the end, C then B, leaving A.
    At({3, 3}).HitAndScore();
    At({2, 2}).HitAndScore();
    EXPECT_EQ(collected, 2);
    EXPECT_EQ(shell.Blockdata->itemAmount, 1);
    EXPECT_EQ(shell.ActiveIconNames(), std::vector<std::string>{"A"});
    EXPECT_NEAR(collectedAt.x, shell.transform().position().x, 1e-5f) << "the goal's icon starts at the shell";
    EXPECT_FALSE(shell.isDestroying);

    At({2, 2}).HitAndScore();
    EXPECT_EQ(collected, 3);
    EXPECT_TRUE(shell.ActiveIconNames().empty());
    EXPECT_TRUE(shell.isDestroying);
    // The clock starts at the emptying hit, which sets isDestroying at once while the object
    // itself goes later. The 2 s limit ends the loop if the shell stays.
    const float start = engine::Time::time();
    while (ref.IsValid() && engine::Time::time() - start < 2.0f)
        RunFrames(1);
    // The removal is only noticed after a whole frame, so two frames of 1/60 s, about 0.033 s, are
    // allowed.
    EXPECT_NEAR(engine::Time::time() - start, Shell::kRemovalDelay, 2.0f / 60.0f);
    EXPECT_EQ(ILiveContent::Count<CollectionEffect>(), 1u) << "the shell flies to the counter";
    for (const int2 at : {int2{2, 2}, int2{3, 2}, int2{2, 3}, int2{3, 3}})
        EXPECT_EQ(At(at).block(), nullptr) << "it left its cells: " << at.ToString();
    EXPECT_EQ(collected, 3) << "its flight counts nothing more";
}

TEST_F(ShellTest, DirectCollectibleShellCountsDownWithoutAGoalAndThenStays) {
    Shell& shell = Build("ShellDirect", 1);
    const engine::Ref<Shell> ref(shell);
    At({2, 2}).HitAndScore();
    // The amount falls from 1 to 0 just as with a goal, but nothing takes the empty shell away
    // during the next 60 frames.
    EXPECT_EQ(shell.Blockdata->itemAmount, 0);
    RunFrames(60);
    EXPECT_TRUE(ref.IsValid()) << "no goal collects it";
    EXPECT_EQ(At({2, 2}).block(), &shell);
}

TEST_F(ShellTest, TwoKindShellAlternatesItsIconsAndDropsFromTheLastBack) {
    Goal();
    Shell& shell = Build("Shell", 2, {"Pearl", "Stone"});
    const engine::Ref<Shell> ref(shell);
    // The level's amount is per kind: 2 items of each of 2 kinds make 4.
    EXPECT_EQ(shell.Blockdata->itemAmount, 4);
    // The icon at index 3, a Pearl, stands for the item that leaves first, so the drops below read
    // this list backwards.
    EXPECT_EQ(shell.ActiveIconNames(), (std::vector<std::string>{"Stone", "Pearl", "Stone", "Pearl"}));
    std::vector<std::string> dropped;
    for (int hit = 0; hit < 4; ++hit) {
        const std::size_t pearls = ILiveContent::Count<TestChip>();
        At({2, 2}).HitAndScore();
        // The dropped piece is already alive when HitAndScore returns, so no frame has to run
        // between the two counts. A hit that adds no pearl is put down as Stone.
        dropped.push_back(ILiveContent::Count<TestChip>() > pearls ? "Pearl" : "Stone");
    }
    EXPECT_EQ(dropped, (std::vector<std::string>{"Pearl", "Stone", "Pearl", "Stone"}));
    EXPECT_TRUE(shell.isDestroying);
    RunFrames(40);
    EXPECT_FALSE(ref.IsValid()) << "emptied, it flies to its goal";
}

TEST_F(ShellTest, OneKindShellDropsOnEveryHitAndNeverLeaves) {
    Goal();
    Shell& shell = Build("ShellOne", 1);
    const engine::Ref<Shell> ref(shell);
    for (int hit = 0; hit < 5; ++hit)
        At({3, 2}).HitAndScore();
    // Amount 1 sets no limit here: five hits give five pearls, and the goal does not change that.
    EXPECT_EQ(ILiveContent::Count<TestChip>(), 5u);
    RunFrames(60);
    EXPECT_TRUE(ref.IsValid());
    EXPECT_FALSE(shell.isDestroying);
}

TEST_F(ShellTest, BadAmountsAreCappedAndNamed) {
    struct Case {
        int amount;
        std::size_t kinds;
        int items;          // after the set-up
        std::size_t icons;  // active icons
        const char* warned; // a part of the warning; "" for none
    };
    const int max = std::numeric_limits<std::int32_t>::max();
    // Items are the amount times the entries in dropTypes, repeats included. 2 x 2147483647 does
    // not fit in 32 bits and is held at the maximum; 1000 x 300 = 300000 fits but shows only 64
    // icons; 3 x 2 = 6 needs no cap.
    const Case cases[] = {
        {-5, 2, 0, 0, "negative item amount (-5) reads as 0"},
        {max, 2, max, 64, "is too large"},
        {1000, 300, 300000, 64, "300000 items show 64 icons"},
        {3, 2, 6, 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Cleared for each case, so a warning found below cannot come from an earlier one.
        log.Clear();
        // The old board goes first, with a frame for its removal. Build appends to the level's
        // lists, so they must be emptied as well, or the next level would list its cells twice and
        // hold two shells.
        field->RemoveField();
        RunFrames(1);
        session.level->slots.clear();
        session.level->bigObjects->clear();
        Shell& shell = Build("Shell", c.amount, std::vector<std::string>(c.kinds, "Pearl"));
        EXPECT_EQ(shell.Blockdata->itemAmount, c.items);
        EXPECT_EQ(shell.ActiveIconNames().size(), c.icons);
        if (*c.warned) {
            EXPECT_TRUE(log.Contains(c.warned));
            // The 12 is the level number given in SetUp, padded to eight digits.
            EXPECT_TRUE(log.Contains("Levels/level_00000012")) << "the warning names the level file";
        }
    }
}

TEST_F(ShellTest, TheShellWorksOnItsOwnCopyOfTheLevelData) {
    Shell& shell = Build("Shell", 2, {"Pearl", "Stone"});
    // The shell's own amount becomes 2 x 2 = 4 at set-up. If that went into the level data, the
    // next board built from it would multiply it again.
    EXPECT_EQ(session.level->bigObjects->front()->blockDataBigObject->itemAmount, 2);
    EXPECT_NE(shell.Blockdata.get(), session.level->bigObjects->front()->blockDataBigObject.get());
}

TEST_F(ShellTest, TheKitSeesShellsThroughTheBoardsHook) {
    Shell& shell = Build("Shell", 1, {"Pearl", "Stone"});
    const ISlotContent* pearl = Content::GetTemplate<ISlotContent>("Pearl");
    const ISlotContent* stone = Content::GetTemplate<ISlotContent>("Stone");
    const ISlotContent* chip = Content::GetTemplate<ISlotContent>("SimpleChip");
    // The question is put to the templates, not to the shell: Pearl and Stone each match it as a
    // kind it holds, and SimpleChip, which it does not hold, must not.
    EXPECT_TRUE(pearl->EqualContent(&shell));
    EXPECT_TRUE(stone->EqualContent(&shell));
    EXPECT_FALSE(chip->EqualContent(&shell));
    EXPECT_EQ(ILiveContent::GetAllShell<Shell>(*pearl), std::vector<Shell*>{&shell});
}

TEST_F(ShellTest, AKilledShellLeavesItsCellsAndHearsNoMoreMatches) {
    Shell& shell = Build("ShellOne", 1);
    shell.Kill();
    // No frame has run since Kill, so the cells must be freed by Kill itself.
    for (const int2 at : {int2{2, 2}, int2{3, 2}, int2{2, 3}, int2{3, 3}})
        EXPECT_EQ(At(at).block(), nullptr) << at.ToString();
    // (2, 1) was one of the hitter cells, where a match would make a living shell drop a pearl.
    Destroy({2, 1}, HitReason::Matching);
    RunFrames(3);
    EXPECT_EQ(ILiveContent::Count<TestChip>(), 0u) << "nothing dropped";
}

TEST_F(ShellTest, AShellRunningOffTheBoardCoversTheCellsThereAre) {
    Shell& shell = Build("ShellOne", 1, {"Pearl"}, {5, 5});
    // Of (5, 5), (6, 5), (5, 6) and (6, 6), only the first exists on a 6 by 6 board, and only two
    // of its neighbours do.
    ASSERT_EQ(shell.GetSlots().size(), 1u);
    EXPECT_EQ(Positions(shell.hitterSlots), (std::set<std::string>{"(4, 5)", "(5, 4)"}));
}

TEST_F(ShellTest, BuildingOrRemovingABoardEmptiesTheRocketStack) {
    Build("ShellOne", 1);
    // The stack is static and outlives a board, so entries left in it would refer to cells of the
    // old one.
    RocketChip::stack.emplace_back(At({0, 0}));
    field->RemoveField();
    EXPECT_TRUE(RocketChip::stack.empty()) << "removed";
    RunFrames(1);
    session.level->slots.clear();
    session.level->bigObjects->clear();
    Build("ShellOne", 1);
    RocketChip::stack.emplace_back(At({0, 0}));
    engine::Routine build = field->CreateField();
    // A single step is run, so the stack has to be emptied before the routine first pauses.
    build.MoveNext();
    EXPECT_TRUE(RocketChip::stack.empty()) << "built anew";
}
