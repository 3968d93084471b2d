/*
 * Drives the restaurant camera with injected input and direct calls, then reads its position, its
 * orthographic size and the manager's public state. Injected input takes effect in the next
 * RunFrames, and the expected values assume frames of 1/60 second. Points are mostly given on the
 * ground and projected to pixels, so drags, pinches and taps can be stated in ground units. Tests
 * on panning, following and shaking compare against the start position kHome.
 */
#include "story/Camera/CameraManager.h"

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "story/Camera/CameraBoundScript.h"
#include "story/World/RestaurantLayers.h"
#include "tests/engine/EngineFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

// The restaurant's camera on a 1080x1920 screen: 45 degrees down from the south-west, looking at
// the origin from 12 units back along x and z, over a ground plane; no bound unless a test adds one.
class CameraManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Install();
        // The size is set before the manager exists, because its screenRatio is expected to be
        // 1080 / 1920 = 0.5625.
        engine::Screen::SetSize(1080, 1920);
        engine::GameObject& ground = engine::GameObject::Create("Ground");
        // Ground rays look for this layer. The plane is large enough that the rays of the drag and
        // tap tests land on it.
        ground.layer = RestaurantLayers::GroundLayer;
        groundCollider = &ground.AddComponent<engine::PlaneCollider>();
        groundCollider->size = {200.0f, 200.0f};
        engine::GameObject& cam = engine::GameObject::Create("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition(kHome);
        cam.transform().SetEulerAngles({45.0f, 45.0f, 0.0f});
        camera = &cam.AddComponent<engine::Camera>();
        // 8.5 lies inside the range in which the size is left alone (3 to 11), so it changes only
        // when a test causes it.
        camera->orthographicSize = 8.5f;
        manager = &cam.AddComponent<CameraManager>();
        manager->MainCamera = engine::Ref<engine::Camera>(camera);
        RunFrames(1);
    }

    // The result holds only for the camera's present position and size: after a move or a zoom the
    // same ground point has another pixel, so it must be computed again. The depth is dropped.
    Vector2 ScreenOf(const Vector3& ground) const {
        const Vector3 p = camera->WorldToScreenPoint(ground);
        return {p.x, p.y};
    }
    Vector3 Position() const { return camera->transform().position(); }

    // The pointer is moved before the button goes down, so the press happens at the point and not
    // where the pointer was left. Both arrive in the same frame.
    void MouseDown(const Vector3& at) {
        Input::InjectMouseMove(ScreenOf(at));
        Input::InjectMouseButton(0, true);
        RunFrames(1);
    }
    // Takes pixels, unlike MouseDown: during a pan the camera moves, so a test has to decide
    // itself when a ground point is projected.
    void MouseTo(const Vector2& screen) {
        Input::InjectMouseMove(screen);
        RunFrames(1);
    }
    void MouseUp() {
        Input::InjectMouseButton(0, false);
        RunFrames(1);
    }

    // The pitch of 90 lays the rectangle flat, and the yaw of 45 equals the camera's, so its sides
    // run parallel to the screen's edges.
    CameraBoundScript& AddBound(float width, float height) {
        engine::GameObject& go = engine::GameObject::Create("CameraBound");
        go.transform().SetEulerAngles({90.0f, 45.0f, 0.0f});
        CameraBoundScript& bound = go.AddComponent<CameraBoundScript>();
        bound.SetBound(engine::Rect(0.0f, 0.0f, width, height));
        return bound;
    }

    // The height is 12 x sqrt(2), the horizontal distance to the origin. With a pitch of 45
    // degrees the line of sight therefore meets the ground exactly at the origin.
    static inline const Vector3 kHome{-12.0f, 16.970563f, -12.0f};
    engine::Camera* camera = nullptr; // owned by the scene
    CameraManager* manager = nullptr;
    engine::PlaneCollider* groundCollider = nullptr;
};

TEST_F(CameraManagerTest, ScreenRatioAndRaysOfTheGround) {
    EXPECT_FLOAT_EQ(manager->screenRatio, 0.5625f);
    EXPECT_EQ(CameraManager::instance.Get(), manager);
    const Vector2 centre{540.0f, 960.0f};
    const Vector3 under = manager->_TryGetRaycastHitBaseGround(centre.x, centre.y);
    EXPECT_NEAR(glm::length(under), 0.0f, 1e-3f) << "the view's centre is the origin";
    // With the ground disabled the ray hits nothing, and the miss is reported as infinity in all
    // three components. A caller must check for that before calculating with the point.
    groundCollider->SetEnabled(false);
    const Vector3 miss = manager->_TryGetRaycastHitBaseGround(centre.x, centre.y);
    EXPECT_TRUE(std::isinf(miss.x) && std::isinf(miss.y) && std::isinf(miss.z));
    EXPECT_EQ(manager->_TryGetRaycastHitBaseItem(centre.x, centre.y), nullptr);
    EXPECT_EQ(manager->_TryGetRaycastHitWalkTarget(centre.x, centre.y), nullptr);
}

TEST_F(CameraManagerTest, WheelAndSoftLimits) {
    // Scrolling up makes the size smaller. One notch gives 8.5 - 0.1 x 2 = 8.3, and three the
    // other way give 8.3 + 0.6 = 8.9.
    Input::InjectMouseScroll({0.0f, 1.0f});
    RunFrames(1);
    EXPECT_NEAR(camera->orthographicSize, 8.3f, 1e-5f) << "one notch of 0.1 counts twice";
    Input::InjectMouseScroll({0.0f, -3.0f});
    RunFrames(1);
    EXPECT_NEAR(camera->orthographicSize, 8.9f, 1e-5f);

    struct Case {
        float size, expected;
    };
    // The size covers a share of 2 x frame time of the way to the soft limit, about 1/30 per
    // frame.
    const float ease = 2.0f / 60.0f;
    // The hard limits are 2 and 12, the soft ones lie 1 further in. A size of 20 is first cut to
    // 12 and then eased toward 11 in the same frame, giving about 11.967.
    const Case cases[] = {
        {11.5f, 11.5f + (11.0f - 11.5f) * ease},               // eases toward max - offset
        {2.5f, 2.5f + (3.0f - 2.5f) * ease},                   // toward min + offset
        {20.0f, 12.0f + (11.0f - 12.0f) * ease},               // the hard limit first
        {1.0f, 2.0f + (3.0f - 2.0f) * ease},     {7.0f, 7.0f}, // inside the band: untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Setting the size directly leaves out the input, so the frame shows the effect of the
        // limits alone.
        camera->orthographicSize = c.size;
        RunFrames(1);
        EXPECT_NEAR(camera->orthographicSize, c.expected, 1e-4f);
    }
}

TEST_F(CameraManagerTest, APinchChangesTheSizeEveryFrameItIsHeld) {
    engine::Application::SetPlatform(engine::PlatformKind::Android);
    // The two points lie on a ground line across the view, so the fingers are level on the screen,
    // 2.83 ground units apart.
    const Vector3 a{-1.0f, 0.0f, 1.0f}, b{1.0f, 0.0f, -1.0f};
    const Vector2 sa = ScreenOf(a), sb = ScreenOf(b);
    Input::InjectTouch(0, engine::TouchPhase::Began, sa);
    Input::InjectTouch(1, engine::TouchPhase::Began, sb);
    RunFrames(1);
    EXPECT_NEAR(camera->orthographicSize, 8.5f, 1e-5f) << "the pinch starts: nothing changes yet";
    // The second finger moves 1.125 ground units further out along the line between them.
    const Vector3 out = b + glm::normalize(b - a) * 1.125f;
    // The ratio is 0.5625, so the change is 1.125 / (0.5625 x 2) = 1 and the size drops from 8.5
    // to 7.5.
    Input::InjectTouch(1, engine::TouchPhase::Moved, ScreenOf(out));
    RunFrames(1);
    EXPECT_NEAR(camera->orthographicSize, 7.5f, 1e-3f) << "spread / (ratio x 2) = 1";
    const float after = camera->orthographicSize;
    // The fingers rest, yet the size falls again. At size 7.5 the same pixels are about 3.49
    // ground units apart, still more than the 2.83 at the start, and that difference is applied in
    // each frame.
    RunFrames(1);
    EXPECT_LT(camera->orthographicSize, after) << "the start distance is not renewed";
    Input::InjectTouch(0, engine::TouchPhase::Ended, sa);
    Input::InjectTouch(1, engine::TouchPhase::Ended, ScreenOf(out));
    // Two frames let the release take effect. The size is still between 3 and 11, so the soft
    // limits do not move it either and it must stay the same.
    RunFrames(2);
    const float released = camera->orthographicSize;
    RunFrames(2);
    EXPECT_FLOAT_EQ(camera->orthographicSize, released);
}

TEST_F(CameraManagerTest, ADragPansFromOneGroundUnitAndKeepsTheGrabbedPoint) {
    const Vector3 start{0.0f, 0.0f, 0.0f};
    // This ground direction runs straight across the screen to the right.
    const Vector3 right = glm::normalize(Vector3(1.0f, 0.0f, -1.0f));
    MouseDown(start);
    MouseTo(ScreenOf(start + right * 0.9f));
    EXPECT_FALSE(manager->_isPanningScene) << "0.9 units is not a pan";
    EXPECT_EQ(Position(), kHome);
    // Just past the threshold of 1 unit. The pan takes its grab point here and not at the press,
    // otherwise the camera would jump by a whole unit in this frame.
    MouseTo(ScreenOf(start + right * 1.001f));
    EXPECT_TRUE(manager->_isPanningScene);
    EXPECT_EQ(Position(), kHome) << "the pan starts where the finger is";
    const Vector2 grabbed = ScreenOf(start + right * 1.001f);
    // The camera has not moved yet, so this is the world point that has to stay under the finger.
    const Vector3 grabbedGround = manager->_TryGetRaycastHitBaseGround(grabbed.x, grabbed.y);
    // The pixel is computed before the camera moves. Projecting it after the pan would give a
    // different one.
    const Vector2 further = ScreenOf(start + right * 2.0f);
    MouseTo(further);
    EXPECT_TRUE(glm::distance(manager->_TryGetRaycastHitBaseGround(further.x, further.y), grabbedGround) < 1e-3f)
        << "the grabbed ground point stays under the finger";
    // The velocity is the camera's movement in one frame, not per second: 2.0 - 1.001 = 0.999
    // units.
    EXPECT_NEAR(glm::length(manager->_panVelocity), 0.999f, 1e-3f);
    MouseUp();
    EXPECT_FALSE(manager->_isPanningScene);
    const Vector3 released = Position();
    RunFrames(1);
    EXPECT_NE(Position(), released) << "the camera glides on after the release";
}

TEST_F(CameraManagerTest, ReleaseVelocityStopsOrDecays) {
    // 0.04 is under the cut-off of 0.05, so the velocity is cleared before it can move the camera.
    manager->_panVelocity = {0.04f, 0.0f, 0.0f};
    RunFrames(1);
    EXPECT_EQ(manager->_panVelocity, Vector3(0.0f));
    EXPECT_EQ(Position(), kHome);

    manager->_panVelocity = {0.5f, 0.0f, 0.0f};
    RunFrames(1);
    // The velocity shrinks first and is then added to the position, so the first step is 0.5 x (1
    // - 2/60) = 0.4833 and not 0.5.
    const float once = 0.5f * (1.0f - 2.0f / 60.0f);
    EXPECT_NEAR(manager->_panVelocity.x, once, 1e-5f);
    EXPECT_NEAR(Position().x, kHome.x + once, 1e-4f);
    // After 60 more frames about 0.063 is left, well under half. Roughly seven frames later it
    // passes below 0.05 and is set to zero.
    RunFrames(60);
    EXPECT_LT(manager->_panVelocity.x, once * 0.5f);
    RunFrames(120);
    EXPECT_EQ(manager->_panVelocity, Vector3(0.0f)) << "below 0.05 it stops";
}

TEST_F(CameraManagerTest, ThePanNeverLeavesTheGround) {
    MouseDown({0.0f, 0.0f, 0.0f});
    // The press still hits the ground, but each later ray misses and returns infinity. If such a
    // point entered the pan or the release, the position would become infinite or NaN.
    groundCollider->SetEnabled(false);
    MouseTo({100.0f, 100.0f});
    MouseTo({900.0f, 1700.0f});
    Input::InjectMouseScroll({0.0f, 1.0f});
    MouseUp();
    const Vector3 p = Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_EQ(p, kHome);
    EXPECT_FALSE(manager->_isPanningScene);
}

TEST_F(CameraManagerTest, TheClampKeepsTheViewInsideTheBoundOnBothScreens) {
    struct Case {
        int width, height;
    };
    // The view has to fit into the bound, or opposite edges could not both be kept. At size 8.5 it
    // covers about 9.6 units across in portrait and 27.2 in landscape, of 30, and about 24 along
    // the ground, of 34.
    for (const Case screen : {Case{1080, 1920}, Case{1280, 800}}) {
        SCOPED_TRACE(screen.width);
        engine::Screen::SetSize(screen.width, screen.height);
        CameraBoundScript& bound = AddBound(30.0f, 34.0f);
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        // Each offset carries the view past the bound. The first three move it both across and
        // along the view, the last one straight to the left.
        const Vector3 offsets[] = {
            {40.0f, 0.0f, 0.0f}, {-40.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 40.0f}, {-30.0f, 0.0f, 30.0f}};
        for (const Vector3& offset : offsets) {
            camera->transform().SetPosition(kHome + offset);
            manager->ClampToBound();
            // The bound's corners are projected to pixels: top left must lie on or beyond the
            // screen's top left corner, and bottom right on or beyond the opposite one. Then no
            // pixel shows anything outside the bound.
            const Vector3 tl = camera->WorldToScreenPoint(bound.CameraClampTopLeftPosition);
            const Vector3 br = camera->WorldToScreenPoint(bound.CameraClampBottomRightPosition);
            EXPECT_LE(tl.x, 0.05f);
            EXPECT_GE(tl.y, h - 0.05f);
            EXPECT_GE(br.x, w - 0.05f);
            EXPECT_LE(br.y, 0.05f);
            EXPECT_NEAR(Position().y, kHome.y, 1e-4f) << "the height stays";
        }
        camera->transform().SetPosition(kHome);
        manager->ClampToBound();
        EXPECT_TRUE(glm::distance(Position(), kHome) < 1e-3f) << "a view inside the bound stays put";
        // No frame runs inside the loop, so a deferred destruction would leave this bound in the
        // scene beside the one for the next screen.
        engine::DestroyImmediate(bound.gameObject());
    }
}

TEST_F(CameraManagerTest, FollowAndZoomTiming) {
    // Fast forward: at once, 12 units back along x and z at the camera's height.
    manager->Follow(Vector3(2.0f, 0.0f, 3.0f), 1.0f, true);
    // The goal is 2 - 12 = -10 and 3 - 12 = -9, and a jump does not leave the manager in its
    // moving state.
    EXPECT_TRUE(glm::distance(Position(), Vector3(-10.0f, kHome.y, -9.0f)) < 1e-4f);
    EXPECT_FALSE(manager->isMovingToPoint);

    // A text that is not a number is a duration of 0: the goal in the first step, done in the next.
    manager->Follow(Vector3(0.0f, 0.0f, 0.0f), std::string("soon"), false);
    EXPECT_TRUE(glm::distance(Position(), kHome) < 1e-4f);
    EXPECT_TRUE(manager->isMovingToPoint);
    // Follow makes its step when it is called, and no frame runs between these two calls. A caller
    // has to repeat it until isMovingToPoint is false.
    manager->Follow(Vector3(0.0f, 0.0f, 0.0f), std::string("soon"), false);
    EXPECT_FALSE(manager->isMovingToPoint);

    // A timed follow moves part of the way and blocks input until it arrives.
    manager->Follow(Vector3(6.0f, 0.0f, 0.0f), 2.0f, false);
    RunFrames(10);
    manager->Follow(Vector3(6.0f, 0.0f, 0.0f), 2.0f, false);
    EXPECT_GT(Position().x, kHome.x);
    EXPECT_LT(Position().x, kHome.x + 6.0f);
    // One notch would bring the size to 8.3 if it were taken.
    Input::InjectMouseScroll({0.0f, 1.0f});
    RunFrames(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8.5f) << "no input during a follow";
    // The limit of 600 frames makes a follow that never arrives fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 600 && manager->isMovingToPoint; ++i) {
        manager->Follow(Vector3(6.0f, 0.0f, 0.0f), 2.0f, false);
        RunFrames(1);
    }
    EXPECT_FALSE(manager->isMovingToPoint);

    // Zooms: three times the duration; 0 or less is at once.
    manager->ZoomTo(4.0f, 1.0f);
    RunFrames(1);
    // The size changes linearly over 3 seconds for a duration of 1. Unlike Follow, ZoomTo is
    // called once and goes on by itself with the frames.
    EXPECT_NEAR(camera->orthographicSize, 8.5f + (4.0f - 8.5f) * manager->timer / 3.0f, 1e-4f);
    EXPECT_TRUE(manager->isZooming);
    for (int i = 0; i < 400 && manager->isZooming; ++i)
        RunFrames(1);
    // One frame moves the size by 4.5 / 180 = 0.025, so the tolerance accepts an end about two
    // steps away from the goal.
    EXPECT_NEAR(camera->orthographicSize, 4.0f, 0.06f);
    // The text "never" is not a number and counts as 0. Both goals, 6 and 9, are inside the soft
    // limits, so no easing disturbs the exact comparison.
    for (const char* duration : {"0", "-2", "never"}) {
        SCOPED_TRACE(duration);
        manager->ZoomTo("6", duration);
        RunFrames(1);
        EXPECT_FLOAT_EQ(camera->orthographicSize, 6.0f);
        manager->ZoomTo("9", duration);
        RunFrames(1);
        EXPECT_FLOAT_EQ(camera->orthographicSize, 9.0f);
    }
}

TEST_F(CameraManagerTest, AShakeDuringAShakeRenewsItAndEndsWhereTheFirstBegan) {
    manager->ShakeCamera();
    RunFrames(10);
    EXPECT_TRUE(manager->_isShaking);
    EXPECT_LE(glm::distance(Position(), kHome), 0.5f + 1e-4f);
    camera->transform().SetPosition(kHome + Vector3(3.0f, 0.0f, 0.0f)); // a move meanwhile is not kept
    // The second call replaces strength and duration, but the centre stays the position from
    // before the first shake, so the 3 units added above must vanish.
    manager->ShakeCamera(0.2f, 0.3f);
    EXPECT_FLOAT_EQ(manager->_shakeAmount, 0.2f);
    EXPECT_FLOAT_EQ(manager->_shakeDuration, 0.3f);
    // Five frames are about 0.08 of the 0.3 seconds, so the shake is still running. The next 30
    // bring it to about 0.58 seconds, well past the end.
    RunFrames(5);
    EXPECT_LE(glm::distance(Position(), kHome), 0.2f + 1e-4f) << "it shakes about the first start";
    RunFrames(30);
    EXPECT_FALSE(manager->_isShaking);
    EXPECT_EQ(Position(), kHome);
}

TEST_F(CameraManagerTest, TapsOnItemsAndTheGroundRaiseTheirCallbacks) {
    engine::GameObject& place = engine::GameObject::Create("Place");
    place.layer = RestaurantLayers::WalkTargetLayer;
    // The unit box is centred on the object, so the tap at a height of 0.5 below hits the middle
    // of its top face.
    place.AddComponent<engine::BoxCollider>().size = {1.0f, 1.0f, 1.0f};
    std::vector<std::string> raised;
    // The callback also accepts a null event or one without an item and records "-", so a wrong
    // call shows up in the list instead of crashing the test.
    manager->OnItemTap = [&raised](const CameraManager::CameraEvent* e) {
        raised.push_back("tap " + (e && e->baseItem ? e->baseItem->GetName() : std::string("-")));
    };
    manager->OnTapGround = [&raised](const CameraManager::CameraEvent* e) {
        raised.push_back(e && !e->baseItem ? "ground" : "ground?");
    };
    MouseDown({0.0f, 0.5f, 0.0f});
    MouseUp();
    EXPECT_EQ(raised, (std::vector<std::string>{"tap Place"}));
    EXPECT_EQ(manager->_selectedBaseItem.Get(), &place);
    // From here the line of sight reaches the ground without touching the box, so only the ground
    // callback may be raised, with no item in its event.
    MouseDown({5.0f, 0.0f, 5.0f});
    MouseUp();
    EXPECT_EQ(raised, (std::vector<std::string>{"tap Place", "ground"}));
    EXPECT_FALSE(manager->_isTappedBaseItem);
}

} // namespace
