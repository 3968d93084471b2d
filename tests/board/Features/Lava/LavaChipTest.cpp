// The lava chip's eruption when swapped with another chip, and its class-wide flag.

#include "board/Features/Lava/LavaChip.h"

#include "engine/render/TextMesh.h"
#include "engine/runtime/Time.h"

#include "board/BoardContentFixture.h"
#include "board/Effects/ScoreEffect.h"
#include "board/Effects/StrikeEffect.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/Mixes/IChipMix.h"
#include "board/TestPieces.h"
#include "core/Assistants/GameCore/ILiveContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class LavaChipTest : public BoardContentTest {
protected:
    // Two lava prefabs: the plain one has no strike effect, while the one called LavaStrike
    // launches a Flight, so its strikes stay in the air long enough to be counted.
    void SetUp() override {
        BoardContentTest::SetUp();
        LavaChip::crushed = false;
        Prefab("Lava", R"({"components": [{"type": "LavaChip", "shortName": "Lava"}]})");
        Prefab("LavaStrike", R"({"components": [{"type": "LavaChip", "shortName": "Lava",
            "rocketEffect": {"prefab": "Flight"}}]})");
        Prefab("Flight", R"({"components": [{"type": "NodeEffect", "speed": [6, 6]}]})");
        Prefab("ItemMix", R"({"components": [{"type": "IMixableChipMix"}]})");
        // The score effect is kept alive after its lifetime, so the test can still find it and
        // read the label, which is bound to the child by its path.
        Prefab(
            "Score",
            R"({"components": [{"type": "ScoreEffect", "killAfterLifetime": false, "label": {"path": "Label", "component": "TextMesh"}}],
            "children": [{"name": "Label", "components": [{"type": "TextMesh"}]}]})");
        MakeContent({"Slot", "Lava", "LavaStrike", "Flight", "ItemMix", "Score"});
        session.playing = false; // pieces stay in their cells
    }
    void TearDown() override {
        LavaChip::crushed = false;
        BoardContentTest::TearDown();
    }

    void Board(const std::vector<std::string>& rows) {
        MakeCells(rows);
        Slot::InitializeAll();
    }
    // Made by name and not by type, because both prefabs carry the same component.
    LavaChip& Lava(int2 at, const char* name = "Lava") {
        LavaChip* lava = Content::Emit<LavaChip>(name);
        lava->Setup(&At(at));
        return *lava;
    }
    // Lava on its way out is left out, so the chip that erupted does not add to the count.
    static int LavaCount() {
        return static_cast<int>(ILiveContent::Count<LavaChip>([](LavaChip& lava) { return !lava.destroying(); }));
    }
    // The mix as the swap rule plays it: both chips are hidden as it starts.
    void Erupt(LavaChip& lava, IChip& partner) {
        // The mix starts while both chips still stand in their cells; hiding them comes
        // afterwards.
        IChipMix::Mix(*Content::GetTemplate<IChipMix>("ItemMix"), lava, partner);
        lava.Hide();
        partner.Hide();
    }
    // Gives up silently after `seconds` of game time, so a caller has to check the state it waited
    // for.
    void RunUntil(const std::function<bool()>& done, float seconds) {
        const float end = engine::Time::time() + seconds;
        while (!done() && engine::Time::time() < end)
            RunFrames(1);
    }
};

// The score doubles as the check for a single hit: the total and the block's remaining layer would
// both differ if a neighbour were hit twice.
TEST_F(LavaChipTest, TheEruptionHitsEachOfTheEightNeighboursOnceAndShowsOneScore) {
    // 5 x 5: the lava in the middle, its partner above it, a three-layer block at (1, 1).
    Board({"#####", "#####", "#####", "#####", "#####"});
    // Its strikes fly, so none lands on a neighbour in this frame.
    LavaChip& lava = Lava({2, 2}, "LavaStrike");
    // Also creates the partner, which is fetched from (2, 3) a few lines below.
    for (const auto& [at, cell] : Slot::all)
        if (at != int2{2, 2} && at != int2{1, 1})
            Put<TestChip>(*cell.Get(), "Chip_" + std::to_string(at.x) + "_" + std::to_string(at.y));
    TestBlock& block = Put<TestBlock>(At({1, 1}), "Block");
    TestChip& partner = *dynamic_cast<TestChip*>(At({2, 3}).chip());

    Erupt(lava, partner);

    EXPECT_EQ(block.layers, 1) << "a bomb explosion takes two layers";
    for (const auto& [at, cell] : Slot::all) {
        // Diagonal steps count as one here, so the block at (1, 1) has distance 1 from the middle,
        // and the ring at distance 2 is the board's edge.
        const int distance = at.EightSideDistanceTo({2, 2});
        const IChip* chip = cell->chip();
        // The partner is hidden by the mix and the block has its own check, which leaves six chips
        // to look at.
        if (distance != 1 || at == int2{2, 3} || at == int2{1, 1})
            continue;
        ASSERT_NE(chip, nullptr) << at.ToString();
        EXPECT_TRUE(chip->destroying()) << at.ToString();
        EXPECT_EQ(chip->context->reason, HitReason::BombExplosion);
    }
    for (const auto& [at, cell] : Slot::all) {
        const IChip* chip = cell->chip();
        // The outer ring is beyond the explosion. Lava is skipped because a strike may have put it
        // there, and a cell may be empty.
        if (at.EightSideDistanceTo({2, 2}) == 2 && chip && !dynamic_cast<const LavaChip*>(chip)) {
            EXPECT_FALSE(chip->destroying()) << at.ToString();
        }
    }
    // Six test chips at 10 points and the block's layer at 2, shown once.
    const std::vector<ScoreEffect*> scores = ILiveContent::GetAll<ScoreEffect>();
    ASSERT_EQ(scores.size(), 1u);
    ASSERT_NE(scores.front()->label.Get(), nullptr);
    EXPECT_EQ(scores.front()->label->text, "62");
}

// The number is random within 3 to 8, so twelve chips are tested by range. With two chips the
// minimum of 3 cannot be met and both turn; with none there is no strike.
TEST_F(LavaChipTest, TheEruptionTurnsThreeToEightChipsIntoLavaAndFewerWhenFewerQualify) {
    struct Case {
        int chips; // plain chips beyond the partner, in a row right of the lava
        int fewest;
        int most;
    };
    for (const Case c : {Case{12, 3, 8}, Case{2, 2, 2}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.chips);
        // The next board reuses the same coordinates, so pieces, cells and the level's slots all
        // have to go before it is built.
        ILiveContent::KillEverything();
        RunFrames(1);
        Slot::ClearAll();
        session.level->slots.clear();
        // Lava at 0, partner at 1 and plain chips from 2 on: 12 chips need a row of 14.
        Board({std::string(static_cast<std::size_t>(2 + c.chips), '#')});
        LavaChip& lava = Lava({0, 0}, "LavaStrike");
        TestChip& partner = Put<TestChip>(At({1, 0}), "Partner");
        for (int x = 2; x < 2 + c.chips; ++x)
            Put<TestChip>(At({x, 0}), "Chip");

        Erupt(lava, partner);
        // Counted right after the mix, before a strike can land, so this is the number of cells
        // chosen.
        const int flights = static_cast<int>(ILiveContent::Count<StrikeEffect>());
        EXPECT_GE(flights, c.fewest);
        EXPECT_LE(flights, c.most);
        RunUntil([] { return ILiveContent::Count<StrikeEffect>() == 0; }, 5.0f);
        // Equality also proves that no two strikes were sent to the same cell, since that would
        // leave fewer lava chips than flights.
        EXPECT_EQ(LavaCount(), flights) << "each strike leaves one lava";
        EXPECT_EQ(dynamic_cast<LavaChip*>(At({1, 0}).chip()), nullptr) << "never the partner's cell";
    }
}

// Starting the destruction is not enough: the flag is still false right after the call and turns
// true while the destruction plays out over the next frames.
TEST_F(LavaChipTest, DestroyingALavaChipSetsTheFlag) {
    Board({"#"});
    Lava({0, 0}).StartDestroying();
    EXPECT_FALSE(LavaChip::crushed);
    RunFrames(10);
    EXPECT_TRUE(LavaChip::crushed);
}
