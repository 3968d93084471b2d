/*
 * Drives the wall component through rebuilding, clearing and removing single bars. The component
 * keeps two lists of bars and one mesh made from them, and the tests check both sides after a
 * change, since the lists and the geometry must stay in step. Material and sorting are set on the
 * component first and reach the mesh renderer when it is rebuilt.
 */
#include "board/SpecialRenderers/BorderRenderer.h"

#include "engine/EngineFixture.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/runtime/GameObject.h"

#include "board/BoardSortingLayers.h"

using Tavrik::GameCore::int2;
using namespace engine;

namespace {

class BorderRendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject& go = GameObject::Create("Walls");
        // The filter and the renderer are added before the wall component, which hands its mesh to
        // the one and its material and sorting to the other.
        go.AddComponent<MeshFilter>();
        go.AddComponent<MeshRenderer>();
        walls = &go.AddComponent<BorderRenderer>();
        // Without caps a bar is exactly four vertices, so the tests can count bars by dividing the
        // vertex count by 4.
        walls->corners = false;
    }

    // Not owned: the game object holds the component, and SetUp sets this again for each test.
    BorderRenderer* walls = nullptr;
};

} // namespace

TEST_F(BorderRendererTest, RebuildAppliesMaterialAndSorting) {
    walls->material.SetTexture("_MainTex", "wall");
    walls->sorting = {SortingLayers::IdOf(BoardSortingLayers::Walls), 2};
    walls->Rebuild({{0, 0}}, {{1, 1}, {2, 1}});
    const MeshRenderer* renderer = walls->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->material.GetTexture("_MainTex"), "wall");
    EXPECT_EQ(renderer->sortingLayerName, "Walls");
    EXPECT_EQ(renderer->sortingOrder, 2);
    // The filter must hold the very same mesh object, not an equal copy, for later rebuilds to
    // show.
    ASSERT_EQ(walls->GetComponent<MeshFilter>()->mesh, walls->mesh());
    EXPECT_EQ(walls->mesh()->name, "Walls_BRMesh");
    // One vertical and two horizontal bars make 3 times 4 vertices.
    EXPECT_EQ(walls->mesh()->vertexCount(), 12);
    walls->Clear();
    // Clearing empties the mesh but leaves the object in place, so it can still be asked for its
    // count.
    EXPECT_EQ(walls->mesh()->vertexCount(), 0);
    EXPECT_TRUE(walls->verticalBorders.empty());
    EXPECT_TRUE(walls->horizontalBorders.empty());
}

TEST_F(BorderRendererTest, ResetBorderTakesTheVerticalBarFirst) {
    walls->Rebuild({{1, 1}, {3, 0}}, {{1, 1}});
    // The cell (1, 1) is in both lists. The first call removes one bar and takes the count from 12
    // to 8; repeating it reaches the horizontal one.
    walls->ResetBorder({1, 1});
    EXPECT_EQ(walls->verticalBorders, (std::vector<int2>{{3, 0}}));
    EXPECT_EQ(walls->horizontalBorders, (std::vector<int2>{{1, 1}}));
    EXPECT_EQ(walls->mesh()->vertexCount(), 8);
    walls->ResetBorder({1, 1});
    EXPECT_TRUE(walls->horizontalBorders.empty());
    walls->ResetBorder({7, 7}); // in neither list: nothing
    EXPECT_EQ(walls->mesh()->vertexCount(), 4);
}

TEST_F(BorderRendererTest, ResetBorderByOrientationTakesOnlyThatBar) {
    walls->Rebuild({{1, 1}}, {{1, 1}, {2, 1}});
    // The flag chooses the list: false means the horizontal bar, true the vertical one.
    walls->ResetBorder({1, 1}, false);
    EXPECT_EQ(walls->verticalBorders, (std::vector<int2>{{1, 1}}));
    EXPECT_EQ(walls->horizontalBorders, (std::vector<int2>{{2, 1}}));
    EXPECT_EQ(walls->mesh()->vertexCount(), 8);
    walls->ResetBorder({2, 1}, true); // no vertical bar there: nothing
    EXPECT_EQ(walls->horizontalBorders, (std::vector<int2>{{2, 1}}));
    walls->ResetBorder({1, 1}, true);
    EXPECT_TRUE(walls->verticalBorders.empty());
    // What is left is the horizontal bar at (2, 1), which the earlier call for a vertical bar
    // there did not touch.
    EXPECT_EQ(walls->mesh()->vertexCount(), 4);
}
