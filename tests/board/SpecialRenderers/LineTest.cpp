/*
 * Checks that a line turns its points and settings into a mesh when a frame runs, and that only a
 * real change marks it as changed again. Setters and point edits raise the changed state, and the
 * next frame rebuilds and lowers it, so each round here edits, runs one frame and then reads the
 * mesh.
 */
#include "board/SpecialRenderers/Line.h"

#include "engine/EngineFixture.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/GameObject.h"

#include <string>

using namespace engine;

namespace {

class LineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject& go = GameObject::Create("Chain");
        go.AddComponent<MeshFilter>();
        go.AddComponent<MeshRenderer>();
        line = &go.AddComponent<Line>();
        line->Thickness = 0.5f;
    }
    int Vertices() const {
        // Gives -1 for a missing mesh, so the final check for 0 proves that an emptied mesh is
        // still there.
        const auto& mesh = line->GetComponent<MeshFilter>()->mesh;
        return mesh ? mesh->vertexCount() : -1;
    }

    Line* line = nullptr;
};

} // namespace

TEST_F(LineTest, RebuildsOnceAfterEachChange) {
    line->AddPoint({0, 0});
    line->AddPoint({1, 0});
    RunFrames(1);
    EXPECT_FLOAT_EQ(line->thickness(), 0.5f); // taken over on start
    EXPECT_FALSE(line->changed());
    ASSERT_EQ(Vertices(), 4);
    EXPECT_EQ(line->mesh()->name, "Line_" + std::to_string(line->gameObject().GetInstanceID()));
    EXPECT_FLOAT_EQ(line->mesh()->vertices[0].y, 0.25f);

    // A point moved by less than 1e-5, or an unchanged setting, is no change.
    line->ChangePoint(1, {1.000001f, 0.0f});
    // Only points 0 and 1 exist, so index 5 is ignored.
    line->ChangePoint(5, {9.0f, 9.0f});
    line->SetThickness(0.5f);
    line->SetLoop(false);
    EXPECT_FALSE(line->changed());

    line->ChangePoint(1, {2.0f, 0.0f});
    // Both edits wait for the same frame; half of 1.0 then gives the edge at 0.5.
    line->SetThickness(1.0f);
    EXPECT_TRUE(line->changed());
    RunFrames(1);
    EXPECT_FALSE(line->changed());
    EXPECT_FLOAT_EQ(line->mesh()->vertices[2].x, 2.0f);
    EXPECT_FLOAT_EQ(line->mesh()->vertices[0].y, 0.5f);

    line->type = ConnectionType::Brick;
    line->Clear();
    RunFrames(1);
    EXPECT_EQ(Vertices(), 0);
}
