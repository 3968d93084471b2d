// The gummy bear: its 2 by 3 shape, buried while dirt covers it, then freed by the next hit and
// handed to the session's gummy-bear goal.

#include "board/DLC/Dirt/GummyBear.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

#include "board/BoardFixture.h"
#include "board/DLC/Dirt/Dirt.h"
#include "board/Items/HitContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A session with a gummy-bear goal: it notes each bear handed to it as "name:icon sprite:icon order".
class BearSession : public TestSession {
public:
    // Holds one line for each call, in call order, so a bear handed over twice would show up as
    // two entries.
    std::vector<std::string> flown;
    bool GummyBearCollectionEffect(ISlotContent& bear, engine::SpriteRenderer& icon) override {
        flown.push_back(bear.gameObject().GetName() + ":" + icon.sprite + ":" + std::to_string(icon.sortingOrder));
        return true;
    }
};

// Puts a BearSession in place of the fixture's own session, because the handover can only be
// observed through an override of GummyBearCollectionEffect.
class GummyBearTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The level set up by the base fixture is shared with the new session before that becomes
        // current, so both sessions refer to the same board.
        bears.level = session.level;
        BoardSession::SetCurrent(bears);
    }
    void TearDown() override {
        BoardSession::ClearCurrent(bears);
        BoardTest::TearDown();
    }

    // Builds a bear by hand, with its lower left cell at `anchor`. The icon child goes by the name
    // in kIconChild, and its sprite "bear" and the clean sorting order 7 are what later come back
    // in `flown` as "GummyBear:bear:7".
    GummyBear& Bury(int2 anchor) {
        engine::GameObject& object = engine::GameObject::Create("GummyBear");
        engine::GameObject& icon = engine::GameObject::Create(GummyBear::kIconChild);
        icon.transform().SetParent(&object.transform(), false);
        icon.AddComponent<engine::SpriteRenderer>().sprite = "bear";
        GummyBear& bear = object.AddComponent<GummyBear>();
        bear.cleanSorting = {0, 7};
        ILiveContent::Add(bear);
        bear.BigSetup(At(anchor));
        return bear;
    }

    static std::vector<std::string> Covered(const GummyBear& bear) {
        std::vector<std::string> cells;
        for (const Slot* cell : bear.GetSlots())
            cells.push_back(cell->position.ToString());
        return cells;
    }

    // Compares identity rather than type, so dirt or a second bear in the same cell does not
    // count.
    static bool Holds(const Slot& cell, const ISlotContent& content) {
        for (const engine::Ref<ISlotModifier>& modifier : cell.modifiers)
            if (modifier.Get() == &content)
                return true;
        return false;
    }

    BearSession bears;
};

} // namespace

TEST_F(GummyBearTest, ItCoversItsShapeColumnByColumnAndWarnsOffTheBoard) {
    GummyBear shape;
    EXPECT_EQ(shape.Shape(), (std::vector<int2>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));

    MakeCells({"###", "###", "###"});
    GummyBear& bear = Bury({0, 0});
    EXPECT_EQ(Covered(bear), (std::vector<std::string>{"(0, 0)", "(0, 1)", "(0, 2)", "(1, 0)", "(1, 1)", "(1, 2)"}));
    EXPECT_FALSE(log.Contains("off the board"));
    // From (2, 1) on a 3x3 board the second column would be x = 3 and the top row y = 3. That
    // leaves (2, 1) and (2, 2), so 4 of the 6 cells are missing.
    GummyBear& edge = Bury({2, 1});
    EXPECT_EQ(Covered(edge), (std::vector<std::string>{"(2, 1)", "(2, 2)"}));
    EXPECT_TRUE(log.Contains("GummyBear at (2, 1): 4 of its 6 cells are off the board"));
}

TEST_F(GummyBearTest, DirtKeepsItThenTheNextHitFreesItFromEveryCell) {
    MakeCells({"##", "##", "##"});
    Slot::CalculateActiveSlots();
    std::vector<engine::Ref<Dirt>> dirt;
    // The two pieces lie at opposite corners of the bear, so the check has to look at all its
    // cells and not just the anchor or the cell that is hit.
    for (const int2 at : {int2{0, 0}, int2{1, 2}}) {
        engine::GameObject& object = engine::GameObject::Create("Dirt");
        Dirt& piece = object.AddComponent<Dirt>();
        ILiveContent::Add(piece);
        piece.Setup(&At(at));
        dirt.emplace_back(piece);
    }
    GummyBear& bear = Bury({0, 0});
    const engine::Ref<GummyBear> held(bear);
    const HitContext blast(HitReason::BombExplosion);
    EXPECT_EQ(bear.Hit(&blast), 0);
    // No frame runs between this and the next hits: dirt stops covering the bear as soon as it
    // starts to go, not once it is removed.
    dirt[0]->StartDestroying();
    EXPECT_EQ(bear.Hit(&blast), 0) << "dirt still lies on (1, 2)";
    dirt[1]->StartDestroying();
    // The hit enters through a cell that never had dirt, and its 10 is the score for freeing the
    // bear.
    EXPECT_EQ(At({1, 1}).Hit(&blast), 10);
    EXPECT_TRUE(bear.destroying());
    // A bear already on its way out scores nothing more, even when hit through another of its
    // cells.
    EXPECT_EQ(At({0, 0}).Hit(&blast), 0);
    RunFrames(10);
    EXPECT_FALSE(held.IsValid());
    for (const auto& [at, cell] : Slot::all)
        EXPECT_FALSE(Holds(*cell, bear)) << at.ToString();
    EXPECT_EQ(bears.flown, (std::vector<std::string>{"GummyBear:bear:7"}));
}

TEST_F(GummyBearTest, WithoutDirtAnyHitOfAnyCellFreesIt) {
    MakeCells({"##", "##", "##"});
    Slot::CalculateActiveSlots();
    GummyBear& bear = Bury({0, 0});
    // A null context frees it as well, so the bear does not depend on a hit reason.
    EXPECT_EQ(At({1, 2}).Hit(nullptr), 10);
    EXPECT_TRUE(bear.destroying());
    EXPECT_FALSE(bear.IsCompatibleWithGoal(bear)) << "only a gummy-bear goal";
    RunFrames(10);
    EXPECT_EQ(bears.flown, (std::vector<std::string>{"GummyBear:bear:7"}));
    EXPECT_TRUE(At({0, 0}).modifiers.empty());
}
