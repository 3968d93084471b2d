/*
 * Puts test pieces on a row of three cells and checks how they answer hits, wear down, feed goals,
 * are destroyed and are set up in a cell. Most tests call Hit directly and compare the returned
 * score with the piece's state; frames are stepped where the destroying sequence is followed from
 * event to event. A modifier with a changeable shape serves the test of pieces spread over several
 * cells. The colour checks at the end need no board.
 */
#include "board/Items/ISlotContent.h"

#include "engine/data/FieldCodec.h"

#include "board/BoardFixture.h"
#include "board/Items/BigObjectHelper.h"
#include "board/Items/IBigObject.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/RealColors.h"
#include "board/TestPieces.h"
#include "core/Assistants/Project.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Tavrik::GameCore::int2;

namespace {

// A two-cell modifier whose shape can be set, to spread it over cells.
class TestWide : public ISlotModifier, public IBigObject {
    ENGINE_OBJECT(TestWide, ISlotModifier)

public:
    // The zero offset stands second here, so a setup that took the first offset for the anchor
    // would not pass unnoticed.
    std::vector<int2> shape{{1, 0}, {0, 0}};
    std::vector<engine::Ref<Slot>> slots;

    std::vector<Slot*> GetSlots() const override {
        std::vector<Slot*> cells;
        for (const engine::Ref<Slot>& cell : slots)
            cells.push_back(cell.Get());
        return cells;
    }
    // Setup gives the piece its own cell, then the helper walks the shape and fills `slots`, the
    // anchor included.
    void BigSetup(Slot& anchor) override {
        Setup(&anchor);
        BigObjectHelper::Setup(&anchor, slots, *this);
    }
    std::vector<int2> Shape() const override { return shape; }
    engine::Color GetEditorColor() const override { return engine::Color::White(); }
    void Serialize(pugi::xml_node&) const override {}
    void Deserialize(const pugi::xml_node&, SlotContent&) override {}
};

} // namespace

ENGINE_REGISTER(TestWide) {}

class ISlotContentTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        MakeCells({"###"});
        Slot::InitializeAll();
    }
};

TEST_F(ISlotContentTest, LayersGoByReason) {
    struct Case {
        int layers;
        bool withContext;
        HitReason reason;
        int score;
        int layersAfter;
        bool destroying;
    };
    // Of three layers a match takes all, a bomb two, and Reaction or Unknown one, leaving 0, 1 and
    // 2. A hit the block survives scores 2, the one that finishes it 20. Two layers do not outlast
    // a bomb, and a hit without a context still takes the single layer.
    const std::vector<Case> cases = {
        {3, true, HitReason::Matching, 20, 0, true},      {3, true, HitReason::BombExplosion, 2, 1, false},
        {3, true, HitReason::Reaction, 2, 2, false},      {3, true, HitReason::Unknown, 2, 2, false},
        {2, true, HitReason::BombExplosion, 20, 0, true}, {1, false, HitReason::Unknown, 20, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layers) + " layers, " + std::string(kHitReasonTable.ToString(c.reason)));
        TestBlock& block = Put<TestBlock>(At({0, 0}), "Block");
        block.layers = c.layers;
        const HitContext context(c.reason);

        EXPECT_EQ(block.Hit(c.withContext ? &context : nullptr), c.score);
        EXPECT_EQ(block.layers, c.layersAfter);
        EXPECT_EQ(block.destroying(), c.destroying);
        // The recorded layer changes are compared only for a block that survives; nothing is
        // promised about them for a destroyed one.
        if (!c.destroying) {
            EXPECT_EQ(block.changes, std::vector<int>{c.layersAfter});
        }
        EXPECT_EQ(block.context.has_value(), c.withContext);
        // The next case uses the same cell, so this block has to leave it first.
        block.Hide();
    }
}

TEST_F(ISlotContentTest, HitsThatDoNothing) {
    // Born in the current match pass: not hit in that pass.
    TestChip& young = Put<TestChip>(At({0, 0}), "Young");
    young.birthDate = session.date;
    EXPECT_EQ(young.Hit(nullptr), 0);
    EXPECT_FALSE(young.destroying());
    // One pass of age is enough: the same chip now takes the hit and scores 10.
    young.birthDate = session.date - 1;
    EXPECT_EQ(young.Hit(nullptr), 10);
    EXPECT_TRUE(young.destroying());
    EXPECT_EQ(young.Hit(nullptr), 0) << "already destroying";

    // Neither layered nor destroyable.
    TestStatue& statue = Put<TestStatue>(At({1, 0}), "Statue");
    EXPECT_EQ(statue.Hit(nullptr), 0);
    EXPECT_FALSE(statue.destroying());

    // Out of the active area.
    TestChip& away = Put<TestChip>(At({2, 0}), "Away");
    // This is the same kind of chip that was destroyed above, so only the cell's flag can be what
    // stops the hit.
    At({2, 0}).isActiveSlot = false;
    EXPECT_EQ(away.Hit(nullptr), 0);
    EXPECT_FALSE(away.destroying());
}

TEST_F(ISlotContentTest, AnInfiniteMachineFeedsOpenGoalsBeforeItWearsDown) {
    TestBlock& machine = Put<TestBlock>(At({0, 0}), "Machine");
    machine.IsInfiniteMachine = true;
    int collected = 0;
    // The complete goal comes first, so the machine has to look past it to reach the open one.
    session.goals = {{3, true, [](ISlotContent&) { FAIL() << "a complete goal collects nothing"; }},
                     {5, false, [&collected](ISlotContent&) { ++collected; }}};
    const HitContext match(HitReason::Matching);

    // The open goal takes the hit: it collects once, the score is 2 and all three layers stay,
    // although a match would otherwise clear them.
    EXPECT_EQ(machine.Hit(&match), 2);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(machine.layers, 3);
    EXPECT_FALSE(machine.destroying());

    // With 1 in place of 5 the goal is still open, yet it no longer keeps the machine alive:
    // nothing is collected and the match destroys it for 20.
    session.goals = {{1, false, [&collected](ISlotContent&) { ++collected; }}};
    EXPECT_EQ(machine.Hit(&match), 20);
    EXPECT_EQ(collected, 1);
    EXPECT_TRUE(machine.destroying());
}

TEST_F(ISlotContentTest, DestroyingSequenceRaisesItsEventsInOrder) {
    TestChip& chip = Put<TestChip>(At({0, 0}), "Chip");
    // The chip is killed during the test, so its end is checked through this handle and not
    // through the reference.
    const engine::Ref<TestChip> handle(chip);
    Project::onChipCrush.Add([] { Journal().push_back("crush@" + std::to_string(engine::Time::frameCount())); });
    // The expected line has no ":locked", so the gravity lock must be taken after this event,
    // though still in the same frame.
    Project::onSlotContentPrepareToDestroy.Add([](ISlotContent& c) {
        Journal().push_back(c.gameObject().GetName() + ":prepare@" + std::to_string(engine::Time::frameCount()) +
                            (ISlotContent::IsGravityLocked() ? ":locked" : ""));
    });
    // Neither suffix is expected here: by this event the lock must be released and the chip out of
    // its cell, so that listeners see a free board.
    Project::onSlotContentDestroyed.Add([](ISlotContent& c) {
        Journal().push_back(c.gameObject().GetName() + ":destroyed@" + std::to_string(engine::Time::frameCount()) +
                            (ISlotContent::IsGravityLocked() ? ":locked" : "") + (c.slot ? ":in cell" : ""));
    });
    Project::onSomeContentDestroyed.Add(
        [] { Journal().push_back("some@" + std::to_string(engine::Time::frameCount())); });
    RunFrames(1);
    const int start = engine::Time::frameCount();
    // Frames are counted from the hit, so the expected lines do not depend on how many frames ran
    // before: with a start of 1, a step at 4 reads "@5".
    const auto at = [start](const std::string& what, int frames) {
        return what + "@" + std::to_string(start + frames);
    };

    // The crush event and OnStartDestroying are raised inside Hit itself, which is why they stand
    // at offset 0.
    chip.Hit(nullptr);
    RunFrames(1);
    EXPECT_TRUE(ISlotContent::IsGravityLocked()) << "gravity waits from the prepare event on";
    // Nine frames in all, more than the five the sequence takes, so a late or repeated event would
    // also land in the journal.
    RunFrames(8);

    // Frame 60 per second: 0.05 s are three frames after the prepare frame.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{at("crush", 0), at("Chip:OnStartDestroying", 0), at("Chip:prepare", 1),
                                        at("Chip:Destroying", 4), at("Chip:Destroyed", 5),
                                        at("Chip:OnEndDestroying", 5), at("Chip:destroyed", 5), at("some", 5)}));
    EXPECT_FALSE(ISlotContent::IsGravityLocked());
    EXPECT_EQ(At({0, 0}).chip(), nullptr);
    EXPECT_FALSE(handle.IsValid()) << "killed at the end of the sequence";
}

TEST_F(ISlotContentTest, SetupPlacesTheContentInItsCell) {
    engine::GameObject& object = engine::GameObject::Create("Loose");
    // The chip is added without Put, so it has no cell until Setup gives it one.
    TestChip& chip = object.AddComponent<TestChip>();
    // A null cell is logged and leaves the chip without a cell; it does not throw.
    chip.Setup(nullptr);
    EXPECT_TRUE(log.Contains("Slot==null"));
    EXPECT_EQ(chip.slot.Get(), nullptr);

    // Moved well away first, so the zero local position below can only come from Setup.
    object.transform().SetPosition({9.0f, 9.0f, 9.0f});
    chip.Setup(&At({1, 0}));
    EXPECT_EQ(chip.slot.Get(), &At({1, 0}));
    EXPECT_EQ(At({1, 0}).chip(), &chip);
    EXPECT_EQ(chip.transform().localPosition(), (engine::Vector3{0.0f, 0.0f, 0.0f}));
}

TEST_F(ISlotContentTest, HitContextsWithCellsAnnounceTheGroupOnce) {
    int announced = 0;
    Project::onHitSolution.Add([&announced](HitContext&) { ++announced; });
    const HitContext reasonOnly(HitReason::Matching);
    EXPECT_EQ(announced, 0);
    const HitContext one(At({0, 0}), HitReason::Matching);
    // Contexts given cells announce themselves when constructed, once each: 1 for the single cell
    // and 1 for the group of two make 2.
    const HitContext group({engine::Ref<Slot>(At({0, 0})), engine::Ref<Slot>(At({1, 0}))}, HitReason::Reaction);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(group.group.size(), 2u);
}

TEST_F(ISlotContentTest, ABigObjectNeedsItsZeroOffset) {
    TestWide& wide = engine::GameObject::Create("Wide").AddComponent<TestWide>();
    wide.BigSetup(At({0, 0}));
    // Setup and the helper both deal with the anchor, yet it must list the modifier once.
    EXPECT_EQ(At({0, 0}).modifiers.size(), 1u);
    EXPECT_EQ(At({1, 0}).modifiers.size(), 1u);
    EXPECT_EQ(wide.slots.size(), 2u);

    TestWide& lopsided = engine::GameObject::Create("Lopsided").AddComponent<TestWide>();
    // Both offsets fall on cells that exist, so the missing (0, 0) is the only thing to refuse.
    lopsided.shape = {{1, 0}, {2, 0}};
    try {
        // The helper is called directly, without the Setup in BigSetup that would put the piece in
        // the anchor cell first.
        BigObjectHelper::Setup(&At({0, 0}), lopsided.slots, lopsided);
        FAIL() << "a shape without (0, 0) is refused";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "The shape is not centered. It must contain a zero coordinate");
    }
    // The zero offset is found missing only after the whole shape has been walked, and nothing is
    // rolled back: a caller that catches the error still has a piece spread over two cells.
    EXPECT_EQ(lopsided.slots.size(), 2u) << "the cells done before the error stay";
    EXPECT_EQ(At({2, 0}).modifiers.size(), 1u);
}

TEST(ItemColorUtilsTest, MatchesAndDisplayColours) {
    struct Case {
        ItemColor a;
        ItemColor b;
        bool match;
    };
    // Universal matches a real colour from either side but not Unknown. Uncolored does not match
    // even itself, so comparing for equality would not be enough.
    const Case cases[] = {
        {ItemColor::Universal, ItemColor::Red, true},      {ItemColor::Red, ItemColor::Universal, true},
        {ItemColor::Universal, ItemColor::Unknown, false}, {ItemColor::Red, ItemColor::Red, true},
        {ItemColor::Red, ItemColor::Blue, false},          {ItemColor::Uncolored, ItemColor::Uncolored, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ItemColorUtils::IsMatchWith(c.a, c.b), c.match)
            << kItemColorTable.ToString(c.a) << " " << kItemColorTable.ToString(c.b);
    EXPECT_EQ(RealColors::Get(ItemColor::Unknown), engine::Color::White());
    EXPECT_EQ(RealColors::Get(ItemColor::Orange), (engine::Color{0.89f, 0.36f, 0.0f, 1.0f}));
}
