// Dirt: cleaned only through announced hit groups, and drawn by one shared mesh per thickness.

#include "board/DLC/Dirt/Dirt.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/GameObject.h"

#include "board/BoardContentFixture.h"
#include "board/Features/Bomb/CrossBomb.h"
#include "board/Items/HitContext.h"
#include "board/SlotContent.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class DirtTest : public BoardContentTest {
protected:
    void SetUp() override {
        BoardContentTest::SetUp();
        Prefab("DirtMesh", R"({"components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
            {"type": "SlotRenderer", "sorting": {"layerID": "Field", "order": 1}}]})");
        MakeContent({"DirtMesh"});
        Dirt::renderers.reset();
    }

    // Cells from rows of text, all of them in play.
    void Board(const std::vector<std::string>& rows) {
        MakeCells(rows);
        Slot::CalculateActiveSlots();
    }

    // Dirt `layer` thick in `cell`; 0 leaves the cell clean.
    Dirt* Lay(Slot& cell, int layer) {
        if (layer == 0)
            return nullptr;
        Dirt& dirt = Put<Dirt>(cell, "Dirt");
        dirt._layer = layer;
        dirt.slotRenderer = engine::Ref<SlotRenderer>(Content::GetTemplate<SlotRenderer>("DirtMesh"));
        return &dirt;
    }

    // The layer of the cell's dirt: 0 when it is clean or its dirt is going.
    static int LayerAt(int2 at) {
        for (const engine::Ref<ISlotModifier>& modifier : At(at).modifiers)
            if (const auto* dirt = dynamic_cast<const Dirt*>(modifier.Get()))
                return dirt->destroying() ? 0 : dirt->layer();
        return 0;
    }

    static std::vector<engine::Ref<Slot>> Row(int length) {
        std::vector<engine::Ref<Slot>> cells;
        for (int x = 0; x < length; ++x)
            cells.emplace_back(At({x, 0}));
        return cells;
    }

    static std::vector<std::string> Cells(int thickness) {
        std::vector<std::string> cells;
        const SlotRenderer* mesh = Dirt::renderers ? (*Dirt::renderers)[thickness - 1].Get() : nullptr;
        if (mesh)
            for (const int2& at : mesh->slots)
                cells.push_back(at.ToString());
        return cells;
    }
};

} // namespace

TEST_F(DirtTest, AGroupCleansDirtThatTouchesCleanerGround) {
    struct Case {
        std::vector<int> before; // per cell of a row of three; 0 is clean ground
        std::vector<int> after;  // 0: clean or going
    };
    const std::vector<Case> cases = {
        {{2, 2, 2}, {2, 2, 2}}, // equally thick dirt everywhere: untouched
        {{2, 2, 0}, {1, 1, 0}}, // clean ground in the group: a layer off each
        {{2, 1, 1}, {1, 1, 1}}, // thinner dirt in the group: only the thicker loses one
        {{1, 2, 0}, {0, 1, 0}}, // clean ground: the one-layer dirt goes
        {{3, 1, 2}, {2, 1, 1}},
    };
    for (const Case& c : cases) {
        Board({"###"});
        for (int x = 0; x < 3; ++x)
            Lay(At({x, 0}), c.before[static_cast<std::size_t>(x)]);
        const HitContext announced(Row(3), HitReason::Matching);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(LayerAt({x, 0}), c.after[static_cast<std::size_t>(x)])
                << "case " << c.before[0] << c.before[1] << c.before[2] << ", cell " << x;
        ILiveContent::KillEverything();
        Slot::ClearAll();
        RunFrames(1);
    }
}

TEST_F(DirtTest, HitsOfItsCellTakeNothingAndAGroupWithoutItsCellIsIgnored) {
    Board({"####"});
    Dirt& dirt = *Lay(At({0, 0}), 2);
    for (const HitReason reason : {HitReason::Matching, HitReason::BombExplosion, HitReason::Unknown}) {
        const HitContext reasonOnly(reason);
        EXPECT_EQ(At({0, 0}).Hit(&reasonOnly), 0);
    }
    EXPECT_EQ(dirt.layer(), 2);
    const HitContext elsewhere(std::vector<engine::Ref<Slot>>{At({1, 0}), At({2, 0}), At({3, 0})}, HitReason::Matching);
    EXPECT_EQ(dirt.layer(), 2);
    EXPECT_EQ(dirt.clean, 0);
    // Its own one-cell group holds no clean ground and no thinner dirt.
    const HitContext alone(At({0, 0}), HitReason::BombExplosion);
    EXPECT_EQ(dirt.layer(), 2);
    // A group reaching clean ground takes exactly one layer, whatever its reason.
    const HitContext blast(std::vector<engine::Ref<Slot>>{At({0, 0}), At({1, 0})}, HitReason::BombExplosion);
    EXPECT_EQ(dirt.layer(), 1);
    EXPECT_EQ(dirt.clean, 0);
}

TEST_F(DirtTest, OneMeshPerThicknessCoversTheDirtAtLeastThatThick) {
    Board({"####"});
    Dirt& first = *Lay(At({0, 0}), 1);
    Lay(At({1, 0}), 2);
    Lay(At({2, 0}), 3);
    Lay(At({3, 0}), 2);
    first.EmitRenderer();
    EXPECT_EQ(Cells(1), (std::vector<std::string>{"(0, 0)", "(1, 0)", "(2, 0)", "(3, 0)"}));
    EXPECT_EQ(Cells(2), (std::vector<std::string>{"(1, 0)", "(2, 0)", "(3, 0)"}));
    EXPECT_EQ(Cells(3), (std::vector<std::string>{"(2, 0)"}));
    ASSERT_NE((*Dirt::renderers)[2].Get(), nullptr);
    EXPECT_EQ((*Dirt::renderers)[2]->gameObject().GetName(), "Dirt3");
    EXPECT_EQ((*Dirt::renderers)[2]->sorting.order, 4);

    // A group over 1, 2 and 3 layers takes one off the two thicker ones and rebuilds at once.
    const HitContext announced(Row(3), HitReason::Matching);
    EXPECT_EQ(Cells(1), (std::vector<std::string>{"(0, 0)", "(1, 0)", "(2, 0)", "(3, 0)"}));
    EXPECT_EQ(Cells(2), (std::vector<std::string>{"(2, 0)", "(3, 0)"}));
    EXPECT_EQ(Cells(3), (std::vector<std::string>{}));

    // Emitting again keeps the live meshes; a board removed with them makes new ones.
    const engine::ObjectHandle kept = (*Dirt::renderers)[0].GetHandle();
    first.EmitRenderer();
    EXPECT_EQ((*Dirt::renderers)[0].GetHandle(), kept);
    (*Dirt::renderers)[0]->Kill();
    Dirt* survivor = dynamic_cast<Dirt*>(At({3, 0}).modifiers.front().Get());
    ASSERT_NE(survivor, nullptr);
    survivor->EmitRenderer();
    EXPECT_NE((*Dirt::renderers)[0].GetHandle(), kept);
    EXPECT_EQ(Cells(1), (std::vector<std::string>{"(0, 0)", "(1, 0)", "(2, 0)", "(3, 0)"}));
    EXPECT_EQ(Cells(2), (std::vector<std::string>{"(2, 0)", "(3, 0)"}));
}

TEST_F(DirtTest, SetUpInPlayItRebuildsOnceItsClipsEnd) {
    Board({"##"});
    Dirt& old = *Lay(At({0, 0}), 1);
    old.EmitRenderer();
    Dirt& added = *Lay(At({1, 0}), 1);
    added.OnSetup(At({1, 0}));
    EXPECT_EQ(Cells(1), (std::vector<std::string>{"(0, 0)"}));
    RunFrames(2);
    EXPECT_EQ(Cells(1), (std::vector<std::string>{"(0, 0)", "(1, 0)"}));
}

TEST_F(DirtTest, LevelLayersOutsideOneToThreeAreBroughtInWithAWarning) {
    Board({"#"});
    struct Case {
        int level, layer;
        bool warned;
    };
    for (const Case& c : std::vector<Case>{{2, 2, false}, {3, 3, false}, {0, 1, true}, {-7, 1, true}, {9, 3, true}}) {
        log.Clear();
        Dirt& dirt = *Lay(At({0, 0}), 1);
        SlotContent entry("Dirt", SlotContent::Type::Modifier);
        entry.Item("layer").SetInt(c.level);
        dirt.OnSetupByContentInfo(At({0, 0}), entry);
        EXPECT_EQ(dirt.layer(), c.layer) << c.level;
        EXPECT_EQ(log.Contains("Dirt at (0, 0): layer " + std::to_string(c.level)), c.warned) << c.level;
        dirt.Kill();
        At({0, 0}).DetachContent(&dirt);
    }
}

TEST_F(DirtTest, ALineBombsLaneCleansItsDirtAsItIsAnnouncedAndTheSweepTakesNoMore) {
    Board({"#######"});
    for (int x = 0; x < 7; ++x)
        if (x != 3)
            Lay(At({x, 0}), 2);
    CrossBomb& bomb = Put<CrossBomb>(At({3, 0}), "Bomb");
    bomb.left = bomb.right = true;
    // Listens after the dirt: sees the layers the announcement left.
    std::vector<int> atAnnouncement;
    Project::onHitSolution.Add([&atAnnouncement](HitContext&) {
        for (int x : {0, 2, 4, 6})
            atAnnouncement.push_back(LayerAt({x, 0}));
    });
    bomb.Explode();
    for (int i = 0; i < 120 && atAnnouncement.empty(); ++i)
        RunFrames(1);
    EXPECT_EQ(atAnnouncement, (std::vector<int>{1, 1, 1, 1})) << "the far ends too, before the sweep reaches them";
    RunFrames(120);
    for (int x : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(LayerAt({x, 0}), 1) << x;
}

TEST_F(DirtTest, AMeshThatIsNoTemplateIsLoggedAndTheCleaningGoesOn) {
    Board({"##"});
    Dirt& dirt = *Lay(At({0, 0}), 2);
    engine::GameObject& stray = engine::GameObject::Create("Stray");
    stray.AddComponent<engine::MeshFilter>();
    stray.AddComponent<engine::MeshRenderer>();
    dirt.slotRenderer = engine::Ref<SlotRenderer>(stray.AddComponent<SlotRenderer>());
    const HitContext announced(Row(2), HitReason::Matching);
    EXPECT_EQ(dirt.layer(), 1);
    EXPECT_TRUE(log.Contains("Dirt: slotRenderer: "));
}

TEST_F(DirtTest, AGroupOfEightyOneDirtRebuildsTheMeshesOnce) {
    struct Case {
        const char* name;
        int layer;            // of every dirt; the group also holds one clean cell
        std::size_t shownNow; // cells of the one-layer mesh right after the announcement
    };
    const std::vector<Case> cases = {
        {"EachLosesALayer", 2, 81}, // rebuilt at the end of the group
        {"EachGoes", 1, 81},        // shown until their sequences take them off, all in one frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows(9, "#########");
        rows.emplace_back("#");
        Board(rows);
        std::vector<engine::Ref<Slot>> group;
        Dirt* first = nullptr;
        for (int y = 1; y <= 9; ++y)
            for (int x = 0; x < 9; ++x) {
                Dirt* dirt = Lay(At({x, y}), c.layer);
                first = first ? first : dirt;
                group.emplace_back(At({x, y}));
            }
        group.emplace_back(At({0, 0}));
        first->EmitRenderer();
        const std::uint64_t before = Dirt::rebuilds;

        const HitContext announced(group, HitReason::Matching);
        EXPECT_EQ(Cells(1).size(), c.shownNow);
        EXPECT_TRUE(Cells(2).empty());
        EXPECT_EQ(Dirt::rebuilds - before, c.layer > 1 ? 1u : 0u);
        RunFrames(30);
        EXPECT_EQ(Cells(1).size(), c.layer > 1 ? 81u : 0u);
        EXPECT_EQ(Dirt::rebuilds - before, 1u);

        ILiveContent::KillEverything();
        Slot::ClearAll();
        RunFrames(1);
    }
}
