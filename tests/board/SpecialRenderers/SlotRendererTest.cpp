/*
 * Tests the component that turns a list of cells into a framed mesh and passes it to the
 * MeshFilter and MeshRenderer on the same object. The first tests call Rebuild directly and
 * compare the component's mesh, the filter's mesh and the renderer's sorting and material. They
 * also cover a copied object and one that lacks its renderer. The last test goes the whole way: it
 * loads the prefab, copies it, rebuilds it over a full board, runs a frame, and then inspects the
 * draw item and the rendered pixels.
 */
#include "board/SpecialRenderers/SlotRenderer.h"

#include "engine/EngineFixture.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Prefabs.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSortingLayers.h"
#include "core/Assistants/Project.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

using Tavrik::GameCore::int2;
using namespace engine;

namespace {

class SlotRendererTest : public EngineTest {
protected:
    // The filter and renderer are added because Rebuild throws without them. The frame size of 0.1
    // is a fraction of a cell, so its width in units depends on the cell spacing.
    static SlotRenderer& MakeBackground(const std::string& name) {
        GameObject& go = GameObject::Create(name);
        go.AddComponent<MeshFilter>();
        go.AddComponent<MeshRenderer>();
        SlotRenderer& slots = go.AddComponent<SlotRenderer>();
        slots.sizeLeft = slots.sizeRight = slots.sizeTop = slots.sizeBottom = 0.1f;
        return slots;
    }
    static std::shared_ptr<Mesh> FilterMesh(const Component& c) { return c.GetComponent<MeshFilter>()->mesh; }
};

// Lists the cells row by row from (0, 0), so Board(9, 9) gives 81 cells ending at (8, 8).
std::vector<int2> Board(int width, int height) {
    std::vector<int2> cells;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            cells.emplace_back(x, y);
    return cells;
}

} // namespace

TEST_F(SlotRendererTest, RebuildHandsItsMeshToTheFilterWithSortingAndMaterial) {
    // The project's spacing has to be set before Rebuild, which reads it: with 0.5 the frame of
    // 0.1 becomes 0.05 units wide.
    GameObject::Create("Project").AddComponent<Project>().slot_offset = 0.5f;
    SlotRenderer& slots = MakeBackground("Background");
    slots.sorting = {SortingLayers::IdOf(BoardSortingLayers::Field), 3};
    slots.material.SetTexture("_MainTex", "cell_light");
    MeshRenderer* renderer = slots.GetComponent<MeshRenderer>();
    // A texture different from the component's own shows whether Rebuild overwrote the renderer's
    // material.
    renderer->material.SetTexture("_MainTex", "authored");

    slots.Rebuild({{0, 0}, {1, 0}});
    ASSERT_NE(slots.mesh(), nullptr);
    EXPECT_EQ(FilterMesh(slots), slots.mesh());
    const Mesh& mesh = *slots.mesh();
    EXPECT_EQ(mesh.name, "Background_SRMesh");
    EXPECT_EQ(slots.slots, (std::vector<int2>{{0, 0}, {1, 0}}));
    EXPECT_EQ(mesh.vertexCount(), 6 + 4 * 10); // six shared corners, six strips, four corners
    EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
    EXPECT_FLOAT_EQ(mesh.bounds().max().x, 1.0f + 0.05f); // two cells of 0.5 and the frame
    EXPECT_EQ(renderer->sortingLayerName, "Field");
    EXPECT_EQ(renderer->sortingOrder, 3);
    EXPECT_EQ(renderer->material.GetTexture("_MainTex"), "authored"); // not rewritten

    slots.rewriteMaterial = true;
    // Without an argument Rebuild uses the cells stored by the previous call.
    slots.Rebuild();
    EXPECT_EQ(renderer->material.GetTexture("_MainTex"), "cell_light");
    EXPECT_EQ(FilterMesh(slots), slots.mesh()); // the same mesh object, rebuilt

    // Clear empties the cells and the mesh but keeps the mesh object in the filter.
    slots.Clear();
    EXPECT_TRUE(slots.slots.empty());
    EXPECT_EQ(slots.mesh()->vertexCount(), 0);
    EXPECT_EQ(FilterMesh(slots), slots.mesh());
}

// The original is built before it is copied, so the copy starts from an object whose filter
// already has a mesh. Rebuilding the copy with three cells must not write into that mesh, which
// keeps the 36 vertices of one framed cell.
TEST_F(SlotRendererTest, ACopyBuildsItsOwnMeshAndLeavesTheOriginalsAlone) {
    SlotRenderer& original = MakeBackground("Ice");
    original.Rebuild({{0, 0}});
    const std::shared_ptr<Mesh> before = original.mesh();
    ASSERT_EQ(before->vertexCount(), 36);

    SlotRenderer& copy = Instantiate(original);
    EXPECT_EQ(copy.slots, original.slots);
    copy.Rebuild({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_NE(copy.mesh(), before);
    EXPECT_EQ(FilterMesh(copy), copy.mesh());
    EXPECT_EQ(FilterMesh(original), before);
    EXPECT_EQ(before->vertexCount(), 36);
    EXPECT_EQ(original.slots.size(), 1u);
}

// The filter is present and only the renderer is missing; the message still names both, along with
// the object.
TEST_F(SlotRendererTest, AnObjectWithoutItsRendererIsAClearError) {
    GameObject& go = GameObject::Create("Bare");
    go.AddComponent<MeshFilter>();
    SlotRenderer& slots = go.AddComponent<SlotRenderer>();
    try {
        slots.Rebuild({{0, 0}});
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "SlotRenderer on 'Bare' needs a MeshFilter and a MeshRenderer on its object");
    }
}

// The board background as the game makes it: the prefab's copy over a 9 x 9 board, drawn
// off-screen. The PNG is kept when BISTRO_KEEP_SCREENSHOT names a file.
TEST_F(SlotRendererTest, TheFieldBackgroundPrefabDrawsAFramedBoardWithoutSeams) {
    const char* assets = std::getenv("BISTRO_ASSETS");
    ASSERT_NE(assets, nullptr) << "ctest sets BISTRO_ASSETS";
    ASSERT_TRUE(SpriteCatalogue::Load(std::filesystem::path(assets) / "sprites"));
    Prefabs::SetRoot(assets);
    Screen::SetSize(540, 960);
    RenderSystem::Install();
    const Color clear(0.0f, 0.0f, 0.0f, 1.0f);
    GameObject& cam = GameObject::Create("Main Camera");
    Camera& camera = cam.AddComponent<Camera>();
    // Half the height is 6 units, so 960 pixels cover 12 units, which is 80 pixels each.
    camera.orthographicSize = 6.0f; // 80 pixels per unit
    camera.backgroundColor = clear;
    const float s = Project::kDefaultSlotOffset;
    // The middle of nine cells is 4.5 spacings from the origin, so the board sits in the centre of
    // the screen.
    cam.transform().SetPosition({4.5f * s, 4.5f * s, -10.0f});

    GameObject* prototype = Prefabs::Find("FieldBackground");
    ASSERT_NE(prototype, nullptr);
    GameObject& board = Instantiate(*prototype);
    board.GetComponent<SlotRenderer>()->Rebuild(Board(9, 9));
    RunFrames(1);

    const std::vector<const DrawItem*> items = HeadlessBackend::FindByObject(board.GetName());
    // The whole board, frame included, is one mesh and so one draw item.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->kind, DrawKind::Mesh);
    EXPECT_EQ(SortingLayers::NameOf(items[0]->sortingLayer), "Field");
    EXPECT_TRUE(items[0]->wrapUvs);
    EXPECT_EQ(items[0]->uvs2.size(), items[0]->points.size());
    EXPECT_EQ(items[0]->material.GetTexture("_SecondTex"), "board_frame");

    SDL_Surface* shot = Screenshot::RenderOffscreen();
    ASSERT_NE(shot, nullptr);
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "field_background.png";
    EXPECT_EQ(IMG_SavePNG(shot, file.string().c_str()), 0) << IMG_GetError();
    if (const char* keep = std::getenv("BISTRO_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
    // Rows are pitch bytes apart, which may be more than the width times 4, and the first three
    // bytes of a pixel are read as its colour.
    const auto pixel = [shot](int x, int y) {
        const auto* p = static_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto isClear = [&](int x, int y) {
        const auto c = pixel(x, y);
        return c[0] < 4 && c[1] < 4 && c[2] < 4;
    };
    // Maps a world point to a pixel: the board's centre lands on (270, 480), and y is flipped
    // because screen rows count downwards.
    const auto toScreen = [&](float wx, float wy) {
        return std::array<int, 2>{static_cast<int>(270.0f + (wx - 4.5f * s) * 80.0f),
                                  static_cast<int>(480.0f - (wy - 4.5f * s) * 80.0f)};
    };
    int magenta = 0;
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x) {
            const auto c = pixel(x, y);
            magenta += c[0] > 200 && c[1] < 80 && c[2] > 200;
        }
    EXPECT_EQ(magenta, 0);
    // No seam: rows and columns through the board show no background between the cells.
    std::vector<std::string> seams;
    // Runs through the middle of the first, centre and last row and column, from 0.02 to 8.98
    // cells, so rounding at the outer edge can't pick up a pixel beyond the faces.
    for (const float along : {0.5f, 4.5f, 8.5f}) {
        const auto from = toScreen(0.02f * s, along * s), to = toScreen(8.98f * s, along * s);
        for (int x = from[0]; x <= to[0]; ++x)
            if (isClear(x, from[1]))
                seams.push_back("x " + std::to_string(x) + " in row " + std::to_string(along));
        // The higher world y is the smaller screen y, so the scan starts at the top end.
        const auto down = toScreen(along * s, 8.98f * s), up = toScreen(along * s, 0.02f * s);
        for (int y = down[1]; y <= up[1]; ++y)
            if (isClear(down[0], y))
                seams.push_back("y " + std::to_string(y) + " in column " + std::to_string(along));
    }
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(seams.empty()) << seams.size() << " background pixels inside the board, first at " << seams.front();
    // The frame lies just outside the cells all around, and nothing beyond it.
    const float frame = 0.14f * s;
    // Samples the middle of the frame's width on the left, right, bottom and top.
    for (const auto& at : {toScreen(-frame * 0.5f, 4.5f * s), toScreen(9.0f * s + frame * 0.5f, 4.5f * s),
                           toScreen(4.5f * s, -frame * 0.5f), toScreen(4.5f * s, 9.0f * s + frame * 0.5f)}) {
        EXPECT_FALSE(isClear(at[0], at[1])) << at[0] << ", " << at[1];
    }
    // 0.1 units past the frame is 8 pixels, enough to be clear of its edge.
    const auto outside = toScreen(-frame - 0.1f, 4.5f * s);
    EXPECT_TRUE(isClear(outside[0], outside[1]));
    // Warnings and errors logged along the way fail the test too, even when the picture is right.
    for (const LogRecorder::Line& line : log.Lines())
        EXPECT_EQ(line.type, LogType::Info) << line.text;

    SDL_FreeSurface(shot);
}
