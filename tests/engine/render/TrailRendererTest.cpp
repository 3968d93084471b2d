/*
 * Moves a trail and draws a line, then reads back what reached DrawList in pixels of a 400 by 400
 * screen. The fixture's camera fixes the scale, so the expected pixels follow from world units.
 * The trail test is one story: each stage starts from the points the stage before it left, so its
 * steps depend on their order.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class TrailRendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(400, 400);
        RenderSystem::Install();
        GameObject& cam = GameObject::Create("cam");
        cam.AddComponent<Camera>().orthographicSize = 2.0f; // 100 pixels per unit
        cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
    }
};

} // namespace

TEST_F(TrailRendererTest, RecordsMovementAndForgetsOldPoints) {
    GameObject& go = GameObject::Create("comet");
    TrailRenderer& trail = go.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.05f;
    trail.startColor = Color::Red();
    trail.endColor = Color(0.0f, 0.0f, 1.0f, 0.0f);
    // Each 0.1 step exceeds the 0.05 minimum, so all 12 frames leave a point, and none is yet 0.5
    // s old at the end.
    for (int i = 0; i < 12; ++i) {
        go.transform().SetPosition({static_cast<float>(i) * 0.1f, 0.0f, 0.0f});
        RunFrames(1);
    }
    EXPECT_EQ(trail.positionCount(), 12);
    EXPECT_FLOAT_EQ(trail.GetPosition(0).x, 0.0f);
    ASSERT_EQ(DrawList::Items().size(), 1u);
    const DrawItem& item = DrawList::Items().front();
    EXPECT_EQ(item.kind, DrawKind::Line);
    EXPECT_EQ(item.pointColors.back(), Color::Red()) << "the head has the start colour";
    EXPECT_GT(item.pointColors.front().b, 0.3f) << "older points fade to the end colour";

    RunFrames(2); // standing still adds nothing
    EXPECT_EQ(trail.positionCount(), 12);
    trail.emitting = false;
    RunFor(0.4f); // the oldest points pass 0.5 s and go, the newest stay
    EXPECT_GT(trail.positionCount(), 0);
    EXPECT_LT(trail.positionCount(), 12);
    // Points lie at 0.0, 0.1 and so on to 1.1, so a first x above 0.5 means at least the six
    // oldest have gone.
    EXPECT_GT(trail.GetPosition(0).x, 0.5f);
    RunFor(0.5f);
    EXPECT_EQ(trail.positionCount(), 0);
    trail.emitting = true;
    // The trail is empty here, so only the two new places count; nothing joins them to x 1.1,
    // where the object stood.
    go.transform().SetPosition({0.0f, 1.0f, 0.0f});
    RunFrames(1);
    go.transform().SetPosition({0.0f, 1.5f, 0.0f});
    RunFrames(1);
    EXPECT_EQ(trail.positionCount(), 2);
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST_F(TrailRendererTest, LineWidthsColoursAndLocalSpace) {
    GameObject& go = GameObject::Create("beam");
    go.transform().SetPosition({1.0f, 0.0f, 0.0f});
    LineRenderer& line = go.AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    line.startWidth = 0.2f;
    line.endWidth = 0.1f;
    line.widthMultiplier = 2.0f;
    line.startColor = Color::White();
    line.endColor = Color::Black();
    line.material.SetColor("_TintColor", Color(1.0f, 0.5f, 0.0f, 1.0f));
    line.material.SetTextureScale("_MainTex", {4.0f, 1.0f});
    line.useWorldSpace = false;
    RunFrames(1);
    ASSERT_EQ(DrawList::Items().size(), 1u);
    const DrawItem& item = DrawList::Items().front();
    ASSERT_EQ(item.points.size(), 3u);
    // The object's x of 1 shifts the local points: 200 + 1 * 100 = 300. The last point is at world
    // (2, 1), giving x 400 and y 200 - 100 = 100, as pixel y runs downwards.
    EXPECT_EQ(item.points[0], Vector2(300.0f, 200.0f));
    EXPECT_EQ(item.points[2], Vector2(400.0f, 100.0f));
    // Width times multiplier times scale: 0.2 * 2 * 100 = 40 pixels, and 0.1 * 2 * 100 = 20 at the
    // end.
    EXPECT_FLOAT_EQ(item.pointSizes[0], 40.0f);
    EXPECT_FLOAT_EQ(item.pointSizes[2], 20.0f);
    EXPECT_EQ(item.pointColors[1], Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(item.material.GetTextureScale("_MainTex"), Vector2(4.0f, 1.0f));

    line.loop = true;
    RunFrames(1);
    EXPECT_EQ(DrawList::Items().front().points.size(), 4u);
    // Only indices 0 to 2 exist: the write is logged, and the read gives the zero vector.
    line.SetPosition(9, {0, 0, 0});
    EXPECT_TRUE(log.Contains("SetPosition(9)"));
    EXPECT_EQ(line.GetPosition(9), Vector3(0.0f, 0.0f, 0.0f));
}
