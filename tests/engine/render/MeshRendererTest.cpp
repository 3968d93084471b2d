/*
 * Follows a mesh from its MeshFilter through MeshRenderer into the DrawList. The fixture sets up a
 * camera and a coloured unit square, and each drawing test changes the mesh, transform or
 * material, runs a frame and reads the recorded item. Faulty and empty meshes must leave the list
 * empty.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

using namespace engine;

namespace {

class MeshRendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A square screen with a view 4 units high makes the numbers easy: the world origin falls
        // on pixel (200, 200) and the view spans -2 to 2 on both axes.
        Screen::SetSize(400, 400);
        RenderSystem::Install();
        GameObject& cam = GameObject::Create("cam");
        cam.AddComponent<Camera>().orthographicSize = 2.0f; // 100 pixels per unit
        cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
        go = &GameObject::Create("board");
        mesh = std::make_shared<Mesh>("cells");
        mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->uv2 = mesh->uv;
        mesh->colors = {Color::Red(), Color::Green(), Color::Blue(), Color::White()};
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        // The filter shares this mesh with the fixture, so a test can edit it later through the
        // fixture's pointer and the renderer sees the change.
        go->AddComponent<MeshFilter>().mesh = mesh;
        renderer = &go->AddComponent<MeshRenderer>();
    }

    GameObject* go = nullptr;
    std::shared_ptr<Mesh> mesh;
    MeshRenderer* renderer = nullptr;
};

} // namespace

TEST_F(MeshRendererTest, VerticesAreProjectedThroughTheTransform) {
    go->transform().SetPosition({-1.0f, 0.0f, 0.0f});
    go->transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    go->transform().SetLocalScale({2.0f, 1.0f, 1.0f});
    renderer->material.SetTexture("_MainTex", "cell_light");
    renderer->material.SetColor("_Color", Color(1.0f, 1.0f, 1.0f, 0.5f));
    RunFrames(1);
    ASSERT_EQ(DrawList::Items().size(), 1u);
    const DrawItem& item = DrawList::Items().front();
    EXPECT_EQ(item.kind, DrawKind::Mesh);
    EXPECT_EQ(item.mesh, mesh.get());
    ASSERT_EQ(item.points.size(), 4u);
    // Local x (scaled by 2) now points up, local y points left.
    const std::array<Vector2, 4> expected = {Vector2(100, 200), Vector2(100, 0), Vector2(0, 0), Vector2(0, 200)};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(glm::all(glm::epsilonEqual(item.points[i], expected[i], 1e-3f))) << i;
    EXPECT_EQ(item.triangles, mesh->triangles);
    EXPECT_EQ(item.uvs, mesh->uv);
    EXPECT_EQ(item.pointColors, mesh->colors);
    EXPECT_EQ(item.color, Color(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_EQ(item.material.GetTexture("_MainTex"), "cell_light");
    // The bounds are in world space and enclose the transformed square: 1 unit wide and 2 high
    // after the turn.
    const Bounds b = renderer->bounds();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b.min(), Vector3(-2.0f, 0.0f, 0.0f), 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b.max(), Vector3(-1.0f, 2.0f, 0.0f), 1e-4f)));
}

TEST_F(MeshRendererTest, ABrokenMeshIsNotDrawnAndIsLoggedOnce) {
    struct Case {
        const char* what;
        void (*breakIt)(Mesh&);
        const char* error;
    };
    const Case cases[] = {
        {"index out of range", [](Mesh& m) { m.triangles[4] = 9; }, "triangle index 4 is 9, outside 0..3"},
        {"not triples", [](Mesh& m) { m.triangles.pop_back(); }, "5 indices, not a multiple of 3"},
        {"short colours", [](Mesh& m) { m.colors.pop_back(); }, "colors has 3 entries for 4 vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case breaks its own copy, so the faults do not add up and the shared mesh stays
        // whole for the frames below.
        Mesh m = *mesh;
        c.breakIt(m);
        EXPECT_NE(m.Validate().find(c.error), std::string::npos) << m.Validate();
    }
    mesh->triangles[4] = 9;
    // Several frames run on the same fault, so an error logged per frame would count 3 instead of
    // 1.
    RunFrames(3);
    EXPECT_TRUE(DrawList::Items().empty());
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("mesh 'cells' on 'board' is not drawn"));
}

TEST_F(MeshRendererTest, NormalsAndClear) {
    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->normals.size(), 4u);
    // The triangles wind counter-clockwise in x and y, so the cross product of their edges points
    // along +z.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(mesh->normals[0], Vector3(0.0f, 0.0f, 1.0f), 1e-5f)));
    mesh->Clear();
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_TRUE(mesh->triangles.empty());
    RunFrames(1);
    EXPECT_TRUE(DrawList::Items().empty());
}

TEST_F(MeshRendererTest, TheSecondUvSetAndWrappingAreRecordedForASecondTexture) {
    // The fixture makes both sets equal, which would hide a mix-up, so the second one gets values
    // of its own. One lies below 0, outside the texture's usual range.
    mesh->uv2 = {{-1, 0}, {0.5f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1}};
    renderer->material.SetTexture("_MainTex", "cell_light");
    RunFrames(1);
    ASSERT_EQ(DrawList::Items().size(), 1u);
    EXPECT_TRUE(DrawList::Items().front().uvs2.empty()); // no second texture: one set
    EXPECT_FALSE(DrawList::Items().front().wrapUvs);

    // Setting a second texture is what makes the renderer record the second set; wrapping is
    // switched on separately through wrapUv.
    renderer->material.SetTexture("_SecondTex", "board_frame");
    renderer->wrapUv = true;
    RunFrames(1);
    ASSERT_EQ(DrawList::Items().size(), 1u);
    const DrawItem& item = DrawList::Items().front();
    EXPECT_EQ(item.uvs, mesh->uv);
    EXPECT_EQ(item.uvs2, mesh->uv2);
    EXPECT_TRUE(item.wrapUvs);
    EXPECT_EQ(item.material.GetTexture("_SecondTex"), "board_frame");
}
