// The dynamite's countdown after each move and its explosion at 0.

#include "board/Features/Dynamite/DynamiteReaction.h"

#include "board/BoardContentFixture.h"
#include "board/Effects/IEffect.h"
#include "board/Features/Dynamite/Dynamite.h"
#include "board/SlotContent.h"
#include "core/Assistants/GameCore/ILiveContent.h"

#include <gtest/gtest.h>

#include <optional>

// The row of three cells has only its first two active, so each test can compare a dynamite in
// play with one outside. Place() builds one through the level-data path, and React() steps the
// reaction's routine by hand, so one call stands for one countdown. The counters, the session's
// moves and the result are then compared.
class DynamiteReactionTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        Prefab("Dynamite", R"({"components": [{"type": "Dynamite", "explosionEffect": {"prefab": "Blast"}}]})");
        Prefab("Blast", R"({"components": [{"type": "NodeEffect", "speed": [4, 4]}]})");
        MakeContent({"Slot", "Dynamite", "Blast"});
        MakeCells({"###"});
        session.active = {{0, 0}, {2, 1}}; // (2, 0) is out of play
        Slot::InitializeAll();
        session.playing = false;
    }

    // Setup() gives the dynamite its cell before the level entry is read. The entry's layer
    // becomes the counter as it stands only from 1 to 99, so keep test values in that range.
    Dynamite& Place(int2 at, int layer) {
        Dynamite* dynamite = Content::Emit<Dynamite>("Dynamite");
        dynamite->Setup(&At(at));
        SlotContent entry("Dynamite", SlotContent::Type::Chip);
        entry.Item("color").ItemColor = ItemColor::Orange;
        entry.Item("layer").SetInt(layer);
        dynamite->OnSetupByContentInfo(At(at), entry);
        return *dynamite;
    }

    // Keeps the last ReactionResult yielded and skips steps that carry none; nullopt therefore
    // means the whole run asked for nothing. No frames pass between steps.
    static std::optional<ReactionResult> React() {
        DynamiteReaction reaction;
        engine::Routine run = reaction.React();
        std::optional<ReactionResult> result;
        while (run.MoveNext())
            if (const std::optional<ReactionResult> r = run.Current().ValueAs<ReactionResult>())
                result = r;
        return result;
    }
};

TEST_F(DynamiteReactionTest, EachMoveCountsDownOnlyTheDynamiteInPlay) {
    Dynamite& inPlay = Place({0, 0}, 5);
    Dynamite& outside = Place({2, 0}, 5);
    session.moves = 7;
    EXPECT_EQ(React(), std::nullopt);
    EXPECT_EQ(inPlay.layer(), 4);
    EXPECT_EQ(outside.layer(), 5) << "an inactive cell keeps its counter";
    EXPECT_EQ(session.moves, 7);
}

TEST_F(DynamiteReactionTest, AtZeroEveryMoveLeftIsBurntAndItExplodesInPlace) {
    // A Ref can still be asked IsValid() after frames have run, where a plain reference to a
    // destroyed object could not.
    const engine::Ref<Dynamite> dynamite(Place({0, 0}, 1));
    Dynamite& other = Place({1, 0}, 6);
    session.moves = 5;
    EXPECT_EQ(React(), ReactionResult::Gravity);
    EXPECT_EQ(session.moves, 0);
    EXPECT_EQ(ILiveContent::Count<IEffect>(), 1u) << "the explosion effect";
    // The explosion does not cut the countdown short for others: 6 becomes 5 in the same reaction.
    EXPECT_EQ(other.layer(), 5);
    RunFrames(5);
    ASSERT_TRUE(dynamite.IsValid()) << "it stays on the board";
    EXPECT_FALSE(dynamite->destroying());
}

TEST_F(DynamiteReactionTest, ADynamiteAlreadyDefusedCountsNoMore) {
    Dynamite& defused = Place({0, 0}, 1);
    // The hit leaves it destroying. Were it still counted, 1 would drop to 0 and burn the 3 moves.
    defused.Hit(nullptr);
    session.moves = 3;
    EXPECT_EQ(React(), std::nullopt);
    EXPECT_EQ(session.moves, 3);
}
