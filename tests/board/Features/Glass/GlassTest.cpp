// Glass under a chip and honey over it: their layers, the cells they shield, and the matches
// next door that wear honey down.

#include "board/Features/Glass/Glass.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

#include "board/BoardFixture.h"
#include "board/Items/HitContext.h"
#include "board/Items/IChipPhysic.h"
#include "board/SlotContent.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pieces are put on the board directly, without prefabs, so a test controls every layer and
// picture. Glass and honey are the same class here, told apart by their names. Two routes wear
// them down: a hit on the cell, through Slot::Hit, and the announcement that some content is about
// to be destroyed, which Destroyed() raises by itself.
class GlassTest : public BoardTest {
protected:
    void Board(const std::vector<std::string>& rows) {
        MakeCells(rows);
        // Runs after the cells exist; a cell added later by hand needs another call, as in the
        // last test.
        Slot::CalculateActiveSlots();
    }

    // A glass (or honey) of `layer` in `cell`, showing its pictures in two child renderers.
    Glass& Lay(Slot& cell, int layer, bool honey = false) {
        Glass& glass = Put<Glass>(cell, honey ? "Honey" : "Glass");
        glass.shortName = honey ? "Honey" : "Glass";
        // Pictures go by layer, counted from 1: layer 2 shows "pane_2" and "mark_2". Their number,
        // three, is also the most layers a level can give.
        glass.sprites = {"pane_1", "pane_2", "pane_3"};
        glass.glasses = {"mark_1", "mark_2", "mark_3"};
        engine::GameObject& pane = engine::GameObject::Create("Pane");
        pane.transform().SetParent(&glass.transform(), false);
        glass.renderer = engine::Ref<engine::SpriteRenderer>(pane.AddComponent<engine::SpriteRenderer>());
        engine::GameObject& mark = engine::GameObject::Create("Mark");
        mark.transform().SetParent(&glass.transform(), false);
        glass.glass = engine::Ref<engine::SpriteRenderer>(mark.AddComponent<engine::SpriteRenderer>());
        // Written straight to the field, so no level check runs and no picture is chosen yet.
        glass._layer = layer;
        return glass;
    }

    // A chip in `cell` whose destruction by a hit of `reason` is being announced.
    static void Destroyed(ISlotContent& content, HitReason reason) {
        // The reason must be set before the event is raised, since honey decides by it. Only the
        // announcement is made: the content itself is not hit.
        content.context = HitContext(reason);
        Project::onSlotContentPrepareToDestroy.Raise(content);
    }
};

} // namespace

TEST_F(GlassTest, LevelLayersAreLoweredToItsPicturesAndShownClamped) {
    Board({"#"});
    struct Case {
        int level, layer;
        std::string sprite, mark;
        bool warned;
    };
    // The two ends differ. 5 is lowered to 3, the number of pictures, while 0 and -4 stay as the
    // layer and just show the first picture. All three log a warning.
    for (const Case& c : std::vector<Case>{{2, 2, "pane_2", "mark_2", false},
                                           {5, 3, "pane_3", "mark_3", true},
                                           {0, 0, "pane_1", "mark_1", true},
                                           {-4, -4, "pane_1", "mark_1", true}}) {
        log.Clear();
        Glass& glass = Lay(At({0, 0}), 1);
        SlotContent entry("Glass", SlotContent::Type::Modifier);
        entry.Item("layer").SetInt(c.level);
        glass.OnSetupByContentInfo(At({0, 0}), entry);
        EXPECT_EQ(glass.layer(), c.layer) << c.level;
        EXPECT_EQ(glass.renderer->sprite, c.sprite) << c.level;
        EXPECT_EQ(glass.glass->sprite, c.mark) << c.level;
        EXPECT_EQ(log.Contains("Glass at (0, 0): layer"), c.warned) << c.level;
        glass.Kill();
    }
}

TEST_F(GlassTest, ABaseHitTakesLayersByItsReason) {
    Board({"#"});
    struct Case {
        std::optional<HitReason> reason;
        int left; // 0: destroyed
    };
    // From 3 layers, a match takes all, a bomb takes two, and a reaction or a hit without context
    // takes one.
    for (const Case& c : std::vector<Case>{
             {HitReason::Matching, 0}, {HitReason::BombExplosion, 1}, {HitReason::Reaction, 2}, {std::nullopt, 2}}) {
        Glass& glass = Lay(At({0, 0}), 3);
        std::optional<HitContext> context;
        if (c.reason)
            context.emplace(*c.reason);
        At({0, 0}).Hit(context ? &*context : nullptr);
        // A destroyed glass counts as 0 here, whatever its layer still says.
        EXPECT_EQ(glass.destroying() ? 0 : glass.layer(), c.left);
        if (c.left > 0) {
            EXPECT_EQ(glass.renderer->sprite, "pane_" + std::to_string(c.left));
        }
        glass.Kill();
        // The cell is emptied by hand, so the next case's hit meets only its own glass.
        At({0, 0}).DetachContent(&glass);
    }
}

TEST_F(GlassTest, HoneyIsBrokenByAMatchedChipInItsCellOrStraightNextDoor) {
    Board({"###", "###", "###"});
    struct Case {
        const char* what;
        int2 at;
        HitReason reason;
        bool chip;
        int left;
    };
    // Each case starts from 2 layers, and a match that counts takes just one, unlike a match
    // hitting the honey's own cell, which takes all. It must be a chip, matched, at most one
    // straight step from (1, 1).
    for (const Case& c : std::vector<Case>{{"a straight neighbour's match", {1, 2}, HitReason::Matching, true, 1},
                                           {"a match in its own cell", {1, 1}, HitReason::Matching, true, 1},
                                           {"a diagonal neighbour's match", {2, 2}, HitReason::Matching, true, 2},
                                           {"a bomb next door", {0, 1}, HitReason::BombExplosion, true, 2},
                                           {"a block matched next door", {2, 1}, HitReason::Matching, false, 2}}) {
        Glass& honey = Lay(At({1, 1}), 2, true);
        // Both branches are cast to the shared base because the conditional operator needs one
        // common type.
        ISlotContent& next = c.chip ? static_cast<ISlotContent&>(Put<TestChip>(At(c.at), "Chip"))
                                    : static_cast<ISlotContent&>(Put<TestBlock>(At(c.at), "Block"));
        Destroyed(next, c.reason);
        EXPECT_EQ(honey.layer(), c.left) << c.what;
        next.Kill();
        At(c.at).DetachContent(&next);
        honey.Kill();
        At({1, 1}).DetachContent(&honey);
    }
    // Plain glass ignores the matches around it.
    Glass& glass = Lay(At({1, 1}), 2);
    Destroyed(Put<TestChip>(At({1, 0}), "Chip"), HitReason::Matching);
    EXPECT_EQ(glass.layer(), 2);
}

// Each destroyed chip counts by itself, so one match touching honey with two chips takes 2 to 1
// and then breaks it.
TEST_F(GlassTest, TwoMatchedChipsNextToTwoLayersOfHoneyTakeBoth) {
    Board({"###", "###"});
    Glass& honey = Lay(At({1, 0}), 2, true);
    Destroyed(Put<TestChip>(At({0, 0}), "Left"), HitReason::Matching);
    EXPECT_EQ(honey.layer(), 1);
    Destroyed(Put<TestChip>(At({1, 1}), "Above"), HitReason::Matching);
    EXPECT_TRUE(honey.destroying());
}

TEST_F(GlassTest, HoneyCoversItsCellShieldingChipAndBlockFromMatches) {
    Board({"##"});
    TestChip& chip = Put<TestChip>(At({0, 0}), "Chip");
    Glass& honey = Lay(At({0, 0}), 3, true);
    // The honey, not the chip below it, is what the cell reports as its content, and nothing can
    // fall from or into the chip's place while it is covered.
    EXPECT_EQ(At({0, 0}).GetCurrentContent(), &honey);
    EXPECT_EQ(At({0, 0}).GetCurrentType(), &Glass::StaticType());
    EXPECT_FALSE(IChipPhysic::IsAvailableForFalling(&At({0, 0})));
    const HitContext matched(HitReason::Matching);
    // The match breaks all 3 layers, but nothing is passed on to the chip, even though the honey
    // is gone after this hit.
    At({0, 0}).Hit(&matched);
    EXPECT_TRUE(honey.destroying());
    EXPECT_FALSE(chip.destroying());

    // With a block: a match reaches only the honey; a blast also the block, once more.
    TestBlock& block = Put<TestBlock>(At({1, 0}), "Block");
    Glass& cover = Lay(At({1, 0}), 3, true);
    EXPECT_EQ(At({1, 0}).GetCurrentContent(), &cover);
    // Over a block the two queries differ: the content is the honey, while the type is still the
    // block's.
    EXPECT_EQ(At({1, 0}).GetCurrentType(), &TestBlock::StaticType());
    // A hit of unknown reason takes one layer of honey, 3 to 2, and stops there.
    const HitContext once(HitReason::Unknown);
    At({1, 0}).Hit(&once);
    EXPECT_EQ(cover.layer(), 2);
    EXPECT_EQ(block.layer(), 3);
    const HitContext blast(HitReason::BombExplosion);
    At({1, 0}).Hit(&blast);
    // The blast breaks the 2 layers left, and the same hit also lowers the block from 3 to 1.
    EXPECT_TRUE(cover.destroying());
    EXPECT_EQ(block.layer(), 1);

    // Plain glass under a chip shields nothing.
    Slot& open = MakeCell({2, 0});
    Slot::CalculateActiveSlots();
    TestChip& free = Put<TestChip>(open, "Free");
    // The glass is laid after the chip, yet the chip stays the cell's content: being laid later
    // does not make it a cover.
    Lay(open, 1);
    EXPECT_EQ(open.GetCurrentContent(), &free);
    const HitContext match(HitReason::Matching);
    open.Hit(&match);
    EXPECT_TRUE(free.destroying());
}
