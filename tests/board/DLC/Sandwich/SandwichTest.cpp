// The sandwich pieces: layers lost to matches next door and to hits, the layer objects, and the
// falling block.

#include "board/DLC/Sandwich/Sandwich.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Transform.h"

#include "board/BoardContentFixture.h"
#include "board/DLC/Sandwich/SandwichEx.h"
#include "board/DLC/Sandwich/SandwichExChipped.h"
#include "board/Effects/IEffect.h"
#include "board/Items/Chips/StoneChip.h"
#include "board/SlotContent.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Four layer objects; the bottom one holds a hidden plate, the top one an effect.
constexpr const char* kLayers = R"("layerObjects": [{"path": "L0"}, {"path": "L1"}, {"path": "L2"}, {"path": "L3"}]}],
    "children": [
        {"name": "L0", "children": [{"name": "Plate", "components": [{"type": "SpriteRenderer", "enabled": false}]}]},
        {"name": "L1"}, {"name": "L2"},
        {"name": "L3", "children": [{"name": "Crumbs", "active": false,
                                     "components": [{"type": "NodeEffect", "speed": [4, 4]}]}]}]})";

} // namespace

// Gives the three sandwich kinds the same four layer objects, so the tests can compare them. Each
// prefab string opens its component and stops after a comma; kLayers adds the layer list and
// closes the component, the component list and the whole object.
class SandwichTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        Prefab("Sandwich", std::string(R"({"components": [{"type": "Sandwich", "shortName": "Sandwich", )") + kLayers);
        Prefab("SandwichEx", std::string(R"({"components": [{"type": "SandwichEx", )") + kLayers);
        Prefab("SandwichChip", std::string(R"({"components": [{"type": "SandwichExChipped", )") + kLayers);
        MakeContent({"Slot", "Sandwich", "SandwichEx", "SandwichChip"});
        // Play is off by default; the falling test turns it on together with the Gravity mode.
        session.playing = false;
    }

    // Emits a piece from its template, puts it in its cell and then applies a level entry, which
    // is where the layer count comes from. `name` has to be one of the templates passed to
    // MakeContent in SetUp.
    template <class T>
    T& Make(const char* name, int2 at, int layer) {
        T* piece = Content::Emit<T>(name);
        piece->Setup(&At(at));
        SlotContent entry(name, SlotContent::Type::Block);
        entry.Item("layer").SetInt(layer);
        piece->OnSetupByContentInfo(At(at), entry);
        return *piece;
    }
    // An object already being destroyed counts as gone, so the result does not depend on when the
    // engine really frees it.
    static std::vector<bool> Standing(const SandwichLayers::Objects& objects) {
        std::vector<bool> standing;
        for (const engine::Ref<engine::GameObject>& object : objects)
            standing.push_back(object.IsValid() && !object->IsDestroying());
        return standing;
    }
};

// A three-layer sandwich sits at (1, 1) while one other piece is destroyed somewhere around it.
// The sandwich's own cell is never hit, so a lost layer can only come from the victim's
// destruction.
TEST_F(SandwichTest, OnlyAChipAMatchDestroysInAStraightNeighbourTakesALayer) {
    struct Case {
        std::string name;
        int2 victimAt;
        enum Kind { Chip, Stone, Modifier } kind;
        HitReason reason;
        int layersLeft;
    };
    const std::vector<Case> cases = {
        {"straight neighbour, match", {1, 2}, Case::Chip, HitReason::Matching, 2},
        {"diagonal neighbour, match", {2, 2}, Case::Chip, HitReason::Matching, 3},
        {"straight neighbour, bomb", {0, 1}, Case::Chip, HitReason::BombExplosion, 3},
        {"straight stone, match", {2, 1}, Case::Stone, HitReason::Matching, 2},
        {"straight modifier, match", {1, 0}, Case::Modifier, HitReason::Matching, 3},
        {"two cells away, match", {1, 3}, Case::Chip, HitReason::Matching, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh board. The frame lets the killed pieces go before their cells
        // are cleared, and the level's slot list is emptied so that MakeCells starts from nothing.
        ILiveContent::KillEverything();
        RunFrames(1);
        Slot::ClearAll();
        session.level->slots.clear();
        MakeCells({"###", "###", "###", "###"});
        Slot::InitializeAll();
        Sandwich& sandwich = Make<Sandwich>("Sandwich", {1, 1}, 3);
        // Chip, stone and modifier are all held by their common base, since the checks below only
        // ask whether the piece is being destroyed.
        ISlotContent* victim = nullptr;
        if (c.kind == Case::Chip)
            victim = &Put<TestChip>(At(c.victimAt), "Victim");
        else if (c.kind == Case::Stone)
            victim = &Put<StoneChip>(At(c.victimAt), "Stone");
        else
            victim = &Put<TestModifier>(At(c.victimAt), "Modifier");
        const HitContext context(c.reason);
        At(c.victimAt).Hit(&context);
        RunFrames(2);
        // Checked in every case, because 3 layers left means something only if the victim really
        // was destroyed.
        EXPECT_TRUE(victim->destroying());
        EXPECT_EQ(sandwich.layer(), c.layersLeft);
        RunFrames(10);
    }
}

TEST_F(SandwichTest, TwoMatchedNeighboursTakeTwoLayersAndABombTwo) {
    MakeCells({"###", "###"});
    Slot::InitializeAll();
    Sandwich& sandwich = Make<Sandwich>("Sandwich", {1, 0}, 3);
    TestChip& left = Put<TestChip>(At({0, 0}), "Left");
    TestChip& right = Put<TestChip>(At({2, 0}), "Right");
    const HitContext match(HitReason::Matching);
    // Both neighbours are hit before a frame runs, and each still counts on its own: 3 - 1 - 1 =
    // 1.
    At({0, 0}).Hit(&match);
    At({2, 0}).Hit(&match);
    RunFrames(2);
    ASSERT_TRUE(left.destroying() && right.destroying());
    EXPECT_EQ(sandwich.layer(), 1);

    Sandwich& other = Make<Sandwich>("Sandwich", {1, 1}, 3);
    const HitContext bomb(HitReason::BombExplosion);
    // A direct bomb hit takes two layers, 3 to 1, yet returns 1: the result is not the number of
    // layers lost.
    EXPECT_EQ(At({1, 1}).Hit(&bomb), 1);
    EXPECT_EQ(other.layer(), 1);
    // The chipped kind takes the same two layers from a bomb and survives with its last one.
    SandwichExChipped& chipped = Make<SandwichExChipped>("SandwichChip", {0, 1}, 3);
    At({0, 1}).Hit(&bomb);
    EXPECT_EQ(chipped.layer(), 1);
    EXPECT_FALSE(chipped.destroying());
}

// A layer count of n keeps the objects with index below n, so 2 leaves L0 and L1. Values outside 0
// to 4 give one warning and keep none or all of the objects, but the stored layer is not clamped:
// 9 stays 9.
TEST_F(SandwichTest, TheLevelLayerKeepsThatManyObjectsFromTheBottom) {
    struct Case {
        int layer;
        std::vector<bool> standing;
        bool warned;
    };
    MakeCells({"#"});
    Slot::InitializeAll();
    std::vector<std::string> logged;
    // The callback holds a reference to the local `logged`, so it has to be unsubscribed before
    // the test returns.
    const int token = engine::Log::Subscribe([&logged](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::Warning)
            logged.push_back(line);
    });
    for (const Case& c : {Case{2, {true, true, false, false}, false}, Case{4, {true, true, true, true}, false},
                          Case{-1, {false, false, false, false}, true}, Case{9, {true, true, true, true}, true}}) {
        SCOPED_TRACE(c.layer);
        logged.clear();
        Sandwich& sandwich = Make<Sandwich>("Sandwich", {0, 0}, c.layer);
        RunFrames(1);
        EXPECT_EQ(Standing(sandwich.layerObjects), c.standing);
        EXPECT_EQ(sandwich.layer(), c.layer) << "the layer keeps the level's value";
        EXPECT_EQ(logged.size(), c.warned ? 1u : 0u);
        // All cases use the cell (0, 0), so the old sandwich is taken away and given a frame
        // before the next one is made.
        sandwich.Hide();
        RunFrames(1);
    }
    engine::Log::Unsubscribe(token);
}

TEST_F(SandwichTest, LosingLayersPlaysTheirEffectsAndAtOneShowsTheBottomSprites) {
    MakeCells({"#"});
    Slot::InitializeAll();
    Sandwich& sandwich = Make<Sandwich>("Sandwich", {0, 0}, 4);
    const engine::GameObject* top = sandwich.layerObjects[3].Get();
    ASSERT_NE(top, nullptr);
    // The `true` includes inactive children; without it the switched-off Crumbs object would not
    // be found.
    IEffect* crumbs = top->GetComponentInChildren<IEffect>(true);
    ASSERT_NE(crumbs, nullptr);
    // Taken before the hit, because the effect can no longer be reached through L3 once that
    // object is destroyed. It outlives its layer by leaving it for the scene root.
    const engine::Ref<IEffect> effect(crumbs);
    engine::SpriteRenderer* plate = sandwich.layerObjects[0]->GetComponentInChildren<engine::SpriteRenderer>(true);
    ASSERT_NE(plate, nullptr);

    At({0, 0}).Hit(nullptr); // 4 -> 3
    RunFrames(1);
    EXPECT_EQ(Standing(sandwich.layerObjects), (std::vector<bool>{true, true, true, false}));
    ASSERT_TRUE(effect.IsValid());
    EXPECT_TRUE(effect->gameObject().activeSelf());
    EXPECT_TRUE(effect->isStarted);
    EXPECT_EQ(effect->transform().parent(), nullptr) << "moved to the top of the scene";
    // With three layers left the bottom sprite is still hidden; it has to appear by the time one
    // layer is left.
    EXPECT_FALSE(plate->enabled());

    // Two hits without a frame between them both count, so removing a layer does not wait for the
    // previous one to finish.
    At({0, 0}).Hit(nullptr); // 3 -> 2
    At({0, 0}).Hit(nullptr); // 2 -> 1
    RunFrames(1);
    EXPECT_EQ(Standing(sandwich.layerObjects), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(plate->enabled());
}

// Both pieces start in the upper row with an empty cell below. Only the SandwichEx may move, which
// shows that falling belongs to that kind and not to sandwiches in general.
TEST_F(SandwichTest, AFallingSandwichDropsIntoAnEmptiedCellAndAPlainOneStays) {
    MakeCells({"##", "##"});
    Slot::InitializeAll();
    session.playing = true;
    session.mode = PlayingMode::Gravity;
    SandwichEx& falling = Make<SandwichEx>("SandwichEx", {0, 1}, 2);
    Sandwich& staying = Make<Sandwich>("Sandwich", {1, 1}, 2);
    // Two seconds of frames, far more than a drop of one cell needs.
    RunFrames(120);
    EXPECT_EQ(At({0, 0}).block(), &falling);
    EXPECT_EQ(At({0, 1}).block(), nullptr);
    // The link has to agree from both ends: the cell names the block and the block names the cell.
    // The zero local position then shows that the drop has finished and is not still on its way.
    EXPECT_EQ(falling.slot.Get(), &At({0, 0}));
    EXPECT_EQ(falling.transform().localPosition(), (engine::Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(falling.falling);
    EXPECT_EQ(At({1, 1}).block(), &staying);
    EXPECT_EQ(At({1, 0}).block(), nullptr);
}
