/*
 * Moves the session's active window and checks where the top and bottom edges of a deep level go.
 * The bottom edge belongs at the window's first row times 0.7, the top edge at first row plus
 * height times 0.7. Raising onLevelStart places both at once, later window changes are followed
 * frame by frame, and onLevelEnd stops that. The fixture registers the edges as live content and
 * empties that list and the delegates before the base teardown.
 */
#include "board/DeepLevelEdges.h"

#include "engine/runtime/Time.h"

#include "board/CameraFixture.h"
#include "core/Assistants/Project.h"

#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

} // namespace

class DeepLevelEdgesTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        engine::GameObject& go = engine::GameObject::Create("DeepLevelEdges");
        go.transform().SetLocalScale({5.0f, 1.0f, 1.0f});
        top = &engine::GameObject::Create("Top", go.transform()).transform();
        bottom = &engine::GameObject::Create("Bottom", go.transform()).transform();
        edges = &go.AddComponent<DeepLevelEdges>();
        edges->top = top;
        edges->bottom = bottom;
        ILiveContent::Add(*edges);
    }

    void TearDown() override {
        ILiveContent::all.clear();
        Project::ClearDelegates();
        CameraTest::TearDown();
    }

    DeepLevelEdges* edges = nullptr;     // owned by the scene
    engine::Transform* top = nullptr;    // owned by the scene
    engine::Transform* bottom = nullptr; // owned by the scene
};

TEST_F(DeepLevelEdgesTest, EdgesFollowTheWindowAtNineCellsPerRealSecond) {
    // Bottom: 10 * 0.7 = 7.0. Top: (10 + 9) * 0.7 = 13.3.
    session.active = {{0, 10}, {9, 9}};
    Project::onLevelStart.Raise();
    EXPECT_NEAR(top->localPosition().y, 13.3f, 1e-4f);
    EXPECT_NEAR(bottom->localPosition().y, 7.0f, 1e-4f);
    RunFrames(3);
    EXPECT_NEAR(top->localPosition().y, 13.3f, 1e-4f); // the same window: nothing moves

    // With game time stopped, the edges can only move on real time.
    engine::Time::SetTimeScale(0.0f);
    session.active = {{0, 12}, {9, 9}};
    float lastTop = top->localPosition().y;
    int frames = 0;
    // The frame limit keeps a stuck edge from looping forever.
    while (top->localPosition().y < 14.7f - 1e-5f && frames < 600) {
        RunFrames(1);
        ++frames;
        const float now = top->localPosition().y;
        // Nine cells a second are 9 * 0.7 = 6.3 units, or 0.105 in one frame.
        EXPECT_LE(now - lastTop, 6.3f * kFrame + 1e-4f);
        EXPECT_LE(now, 14.7f + 1e-5f);
        EXPECT_LE(bottom->localPosition().y, 8.4f + 1e-5f);
        lastTop = now;
    }
    // 1.4 / 0.105 is about 13.3, so 14 frames, give or take one.
    EXPECT_NEAR(static_cast<float>(frames), std::ceil(1.4f / (6.3f * kFrame)), 1.0f);
    EXPECT_NEAR(top->localPosition().y, 14.7f, 1e-5f);
    EXPECT_NEAR(bottom->localPosition().y, 8.4f, 1e-5f);
    EXPECT_EQ(top->localPosition().x, 0.0f);
    EXPECT_TRUE(edges->following());
}

TEST_F(DeepLevelEdgesTest, MoveEdgeReportsArrivalWithoutOvershooting) {
    top->SetLocalPosition({0.0f, 7.0f, 0.0f});
    EXPECT_TRUE(DeepLevelEdges::MoveEdge(*top, 10, false)); // already there
    RunFrames(1);
    EXPECT_FALSE(DeepLevelEdges::MoveEdge(*top, 11, false));
    EXPECT_NEAR(top->localPosition().y, 7.0f + 6.3f * kFrame, 1e-5f);
    // The 0.01 left is less than one step, so the edge lands exactly on 7.7.
    top->SetLocalPosition({0.0f, 7.7f - 0.01f, 0.0f});
    EXPECT_TRUE(DeepLevelEdges::MoveEdge(*top, 11, false));
    EXPECT_EQ(top->localPosition().y, 7.7f);
    // `true` skips the gliding and jumps straight to 2 * 0.7.
    EXPECT_TRUE(DeepLevelEdges::MoveEdge(*top, 2, true));
    EXPECT_EQ(top->localPosition().y, 1.4f);
}

TEST_F(DeepLevelEdgesTest, LevelEndStopsFollowingAndHidesTheEdges) {
    session.active = {{0, 10}, {9, 9}};
    Project::onLevelStart.Raise();
    Project::onLevelEnd.Raise();
    EXPECT_FALSE(edges->following());
    EXPECT_FALSE(top->gameObject().activeSelf());
    EXPECT_FALSE(bottom->gameObject().activeSelf());
    // Following this window would raise the top to 14.7.
    session.active = {{0, 12}, {9, 9}};
    RunFrames(5);
    EXPECT_NEAR(top->localPosition().y, 13.3f, 1e-4f);
}
