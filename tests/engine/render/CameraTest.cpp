/*
 * Pins down how an orthographic Camera converts between world, viewport and screen space, and how
 * the static camera list is ordered and filtered. Cameras are built on a 1080 by 1920 screen, and
 * expected pixels are worked out by hand or taken from a second camera. Screen points have their
 * origin at the bottom left, with z holding the distance in front of the camera. Later tests
 * change the camera, its parent or the screen after a projection was read, since the camera keeps
 * that projection between calls.
 */
#include "engine/render/Camera.h"

#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

#include <functional>

using namespace engine;

namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float eps = 1e-3f) {
    // The tolerance is absolute and applies per axis, so the same eps covers pixels in x and y and
    // world units in depth.
    if (glm::all(glm::epsilonEqual(actual, expected, eps)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1080, 1920);
    }

    // The size is half the height of the view in world units, so the default 5 shows 10 units from
    // bottom to top.
    static Camera& MakeCamera(const char* name, Vector3 position, Vector3 euler = {0.0f, 0.0f, 0.0f},
                              float size = 5.0f) {
        GameObject& go = GameObject::Create(name);
        Camera& c = go.AddComponent<Camera>();
        c.orthographicSize = size;
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(euler);
        return c;
    }
};

} // namespace

TEST_F(CameraTest, OrthographicConversionsMapTheViewToThePixels) {
    Camera& c = MakeCamera("cam", {2.0f, 1.0f, -10.0f});
    // 1920 pixels for 10 units: 192 per unit; the aspect follows the screen.
    EXPECT_FLOAT_EQ(c.aspect(), 1080.0f / 1920.0f);
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    // Traced for the last case: the point is 1 unit right of and 1 above the camera, so x = 540 +
    // 192 = 732 and y = 960 + 192 = 1152, with depth 0. The loop checks each pair in both
    // directions, so depth must survive the way back as well.
    const Case cases[] = {
        {{2.0f, 1.0f, 0.0f}, {540.0f, 960.0f, 10.0f}},   // the camera's axis: the screen centre
        {{2.0f, 6.0f, 0.0f}, {540.0f, 1920.0f, 10.0f}},  // top edge (origin bottom-left, y up)
        {{2.0f, -4.0f, 5.0f}, {540.0f, 0.0f, 15.0f}},    // bottom edge, farther away
        {{-0.8125f, 1.0f, 0.0f}, {0.0f, 960.0f, 10.0f}}, // left edge: 5 * 1080/1920 = 2.8125 units
        {{3.0f, 2.0f, -10.0f}, {732.0f, 1152.0f, 0.0f}}, // in the camera's plane
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "world " << k.world.x << "," << k.world.y << "," << k.world.z);
        EXPECT_TRUE(Near(c.WorldToScreenPoint(k.world), k.screen));
        EXPECT_TRUE(Near(c.ScreenToWorldPoint(k.screen), k.world));
    }
    // Viewport coordinates run from 0 to 1 over the view but keep depth in world units. 5 units
    // above the axis is the top edge, hence y = 1.
    EXPECT_TRUE(Near(c.WorldToViewportPoint({2.0f, 6.0f, 0.0f}), {0.5f, 1.0f, 10.0f}));
    EXPECT_TRUE(Near(c.ViewportToWorldPoint({0.0f, 0.0f, 10.0f}), {-0.8125f, -4.0f, 0.0f}));
}

TEST_F(CameraTest, RotatedCameraTurnsTheViewWithIt) {
    // Rolled 90 degrees about its forward axis: the world's +x now points down the screen.
    Camera& c = MakeCamera("cam", {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 90.0f});
    EXPECT_TRUE(Near(c.WorldToScreenPoint({1.0f, 0.0f, 0.0f}), {540.0f, 960.0f - 192.0f, 10.0f}));
    EXPECT_TRUE(Near(c.WorldToScreenPoint({0.0f, 1.0f, 0.0f}), {540.0f + 192.0f, 960.0f, 10.0f}));

    // Looking straight down from above (pitch 90): screen up is world +z, depth is height.
    Camera& top = MakeCamera("top", {0.0f, 10.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Near(top.transform().forward(), {0.0f, -1.0f, 0.0f}));
    EXPECT_TRUE(Near(top.WorldToScreenPoint({0.0f, 0.0f, 1.0f}), {540.0f, 960.0f + 192.0f, 10.0f}));
    // Depth 4 below a camera at height 10 gives y = 6, and 192 pixels to the right is 1 unit along
    // x.
    EXPECT_TRUE(Near(top.ScreenToWorldPoint({540.0f + 192.0f, 960.0f, 4.0f}), {1.0f, 6.0f, 0.0f}));

    // Any rotation: screen to world and back is the identity.
    Camera& odd = MakeCamera("odd", {3.0f, -2.0f, 1.0f}, {31.0f, 47.0f, 123.0f}, 3.5f);
    // The depths differ from point to point so that an error in the forward axis cannot hide. The
    // tolerance is wider than the default because float error builds up over two conversions.
    for (const Vector3& s : {Vector3(0.0f, 0.0f, 1.0f), Vector3(100.0f, 1800.0f, 7.5f), Vector3(1080.0f, 960.0f, 0.3f)})
        EXPECT_TRUE(Near(odd.WorldToScreenPoint(odd.ScreenToWorldPoint(s)), s, 2e-3f));
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAlongTheView) {
    Camera& c = MakeCamera("cam", {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    c.nearClipPlane = 0.5f;
    // The ray starts at z = -10 + 0.5 = -9.5, so going 9.5 along it lands on the z = 0 plane.
    const Ray r = c.ScreenPointToRay({540.0f + 192.0f, 960.0f, 0.0f});
    EXPECT_TRUE(Near(r.origin, {1.0f, 0.0f, -9.5f}));
    EXPECT_TRUE(Near(r.direction, {0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(Near(r.GetPoint(9.5f), {1.0f, 0.0f, 0.0f}));

    Camera& tilted = MakeCamera("tilted", {0.0f, 10.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
    tilted.nearClipPlane = 1.0f;
    const Ray down = tilted.ScreenPointToRay({540.0f, 960.0f + 192.0f, 0.0f});
    EXPECT_TRUE(Near(down.origin, {0.0f, 9.0f, 1.0f}));
    EXPECT_TRUE(Near(down.direction, {0.0f, -1.0f, 0.0f}));
}

TEST_F(CameraTest, ViewportRectAndFixedAspect) {
    Camera& c = MakeCamera("cam", {0.0f, 0.0f, -10.0f});
    // The rect is in fractions of the screen: x = 0.5 * 1080 = 540, width 540 and height 0.5 *
    // 1920 = 960. The view centre therefore moves to (540 + 270, 480) = (810, 480).
    c.rect = Rect(0.5f, 0.0f, 0.5f, 0.5f); // the bottom-right quarter
    EXPECT_EQ(c.pixelRect(), Rect(540.0f, 0.0f, 540.0f, 960.0f));
    EXPECT_TRUE(Near(c.WorldToScreenPoint({0.0f, 0.0f, 0.0f}), {810.0f, 480.0f, 10.0f}));
    // A fixed aspect widens the view without touching the pixel rect. Half the width becomes 5 * 2
    // = 10 units, so x = 10 falls on the right edge at 540 + 540 = 1080.
    c.SetAspect(2.0f);
    EXPECT_FLOAT_EQ(c.aspect(), 2.0f);
    EXPECT_TRUE(Near(c.WorldToScreenPoint({10.0f, 0.0f, 0.0f}), {1080.0f, 480.0f, 10.0f}));
    // After the reset the aspect comes from the camera's own pixel rect again, 540 by 960, not
    // from the fixed value.
    c.ResetAspect();
    EXPECT_FLOAT_EQ(c.aspect(), 540.0f / 960.0f);
}

TEST_F(CameraTest, AspectFollowsScreenResize) {
    Camera& c = MakeCamera("cam", {0.0f, 0.0f, -10.0f});
    Screen::SetSize(1280, 800);
    EXPECT_FLOAT_EQ(c.aspect(), 1.6f);
    EXPECT_TRUE(Near(c.WorldToScreenPoint({0.0f, 5.0f, 0.0f}), {640.0f, 800.0f, 10.0f}));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = MakeCamera("plain", {0.0f, 0.0f, 0.0f});
    Camera& first = MakeCamera("first", {0.0f, 0.0f, 0.0f});
    Camera& second = MakeCamera("second", {0.0f, 0.0f, 0.0f});
    first.gameObject().tag = "MainCamera";
    second.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &first);
    // A disabled component and an inactive object both drop out of the search. Only the untagged
    // camera is left at the end, which is listed but never becomes main.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
    EXPECT_EQ(Camera::allCameras().front(), &untagged);
}

TEST_F(CameraTest, AllCamerasAreInDepthOrderThenCreationOrder) {
    Camera& a = MakeCamera("a", {0.0f, 0.0f, 0.0f});
    Camera& b = MakeCamera("b", {0.0f, 0.0f, 0.0f});
    Camera& c = MakeCamera("c", {0.0f, 0.0f, 0.0f});
    // The lowest depth comes first. The first and third cameras share depth 1, so their order
    // rests on creation alone.
    a.depth = 1.0f;
    b.depth = -1.0f;
    c.depth = 1.0f;
    const std::vector<Camera*> all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], &b);
    EXPECT_EQ(all[1], &a);
    EXPECT_EQ(all[2], &c);
    Destroy(b.gameObject());
    // The count is read after a frame has passed, so the test does not ask for the destruction to
    // take effect at once.
    RunFrames(1);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
}

// The camera keeps its projection between calls: every input it was read from must make it
// read again, and a kept mapping must agree with a fresh camera's.
TEST_F(CameraTest, KeptProjectionFollowsEveryChangeOfItsInputs) {
    Camera& c = MakeCamera("cam", {2.0f, 1.0f, -10.0f});
    GameObject& rig = GameObject::Create("rig");
    const Vector3 probe(3.0f, 2.0f, 0.0f);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up: each one is applied on top of those before it, so their order is part of
    // the test. The screen resize comes last, when the aspect is already fixed at 1.
    const Change changes[] = {
        {"moved",
         [&] {
             c.transform().SetPosition({4.0f, 1.0f, -10.0f});
         }},
        {"turned",
         [&] {
             c.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
         }},
        {"parent moved",
         [&] {
             c.transform().SetParent(&rig.transform(), false);
             rig.transform().SetPosition({1.0f, -2.0f, 0.0f});
         }},
        {"zoomed", [&] { c.orthographicSize = 3.0f; }},
        {"viewport", [&] { c.rect = Rect(0.0f, 0.0f, 0.5f, 1.0f); }},
        {"aspect", [&] { c.SetAspect(1.0f); }},
        {"near plane", [&] { c.nearClipPlane = 2.0f; }},
        {"screen", [] { Screen::SetSize(720, 1280); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Reading before the change matters as much as reading after it: it makes the camera
        // compute and keep a projection that the change must then invalidate.
        const Vector3 before = c.WorldToScreenPoint(probe);
        const Ray rayBefore = c.ScreenPointToRay({100.0f, 200.0f, 0.0f});
        change.apply();
        // What a camera reading everything anew gives: one built in the same place now.
        GameObject& fresh = GameObject::Create("fresh");
        Camera& f = fresh.AddComponent<Camera>();
        f.orthographicSize = c.orthographicSize;
        f.rect = c.rect;
        f.nearClipPlane = c.nearClipPlane;
        // A new camera derives its aspect from its rect and the screen. It is fixed by hand only
        // when the tested camera's aspect differs, as it does once SetAspect(1) has been applied.
        if (c.aspect() != f.aspect())
            f.SetAspect(c.aspect());
        // The world position and rotation are copied, so the fresh camera needs no parent to stand
        // where the tested one does.
        fresh.transform().SetPosition(c.transform().position());
        fresh.transform().SetRotation(c.transform().rotation());
        const Vector3 after = c.WorldToScreenPoint(probe);
        EXPECT_TRUE(Near(after, f.WorldToScreenPoint(probe)));
        EXPECT_TRUE(
            Near(c.ScreenPointToRay({100.0f, 200.0f, 0.0f}).origin, f.ScreenPointToRay({100.0f, 200.0f, 0.0f}).origin));
        EXPECT_TRUE(Near(c.ScreenPointToRay({100.0f, 200.0f, 0.0f}).direction,
                         f.ScreenPointToRay({100.0f, 200.0f, 0.0f}).direction));
        // Every change above moves the probe's screen point or the ray.
        const Ray rayAfter = c.ScreenPointToRay({100.0f, 200.0f, 0.0f});
        // Both results are needed: moving the near plane shifts the ray's origin but leaves the
        // probe's screen point alone, since depth is measured from the camera itself.
        EXPECT_FALSE(Near(after, before) && Near(rayAfter.origin, rayBefore.origin)) << "nothing moved";
    }
}

// A projection read once maps points exactly as the camera does.
TEST_F(CameraTest, ProjectionMapsAsTheCameraDoes) {
    Camera& c = MakeCamera("cam", {2.0f, 1.0f, -10.0f}, {10.0f, 20.0f, 30.0f}, 4.0f);
    c.rect = Rect(0.1f, 0.2f, 0.7f, 0.6f);
    const CameraProjection p = c.Projection();
    for (const Vector3& w : {Vector3(0.0f, 0.0f, 0.0f), Vector3(3.5f, -2.25f, 7.0f), Vector3(-9.0f, 4.0f, 1.0f)}) {
        // Compared with EXPECT_EQ rather than Near, so the detached projection must give
        // bit-for-bit equal coordinates, even with a rotated camera and an off-centre viewport.
        const Vector3 a = p.WorldToScreenPoint(w), b = c.WorldToScreenPoint(w);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
    }
}
