/*
 * Checks how the game camera frames the active cells inside the field area, and how it slides to
 * and from the board. A fit takes the larger of the sizes asked for by width and by height, then
 * shifts the camera so that the cells appear at the area's anchored position. Show and hide
 * movements advance on unscaled time and run in turn, with animate raised while one is pending.
 * Each test runs one frame after MakeCamera, in which the first fit is done if there is a field
 * area and a session.
 */
#include "board/GameCamera.h"

#include "engine/runtime/Time.h"

#include "board/CameraFixture.h"

#include <glm/geometric.hpp>

#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A behaviour that runs routines of others, as the session runs the hide movement.
class Runner : public engine::Behaviour {
    ENGINE_OBJECT(Runner, engine::Behaviour)
};
ENGINE_REGISTER(Runner) {}

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

TEST_F(CameraTest, FitsTheActiveAreaIntoTheFieldArea) {
    struct Case {
        int width, height;         // screen pixels
        engine::Vector2 field, at; // the field area's size and anchored position
        float size;                // expected orthographic size (no ExtraFix)
        engine::Vector3 position;  // expected camera position
    };
    // Landscape: the canvas is 1080 x 607.5; a flat field area is limited by its height,
    // 0.5 * 0.7 * 9 * 607.5 / 300 + 0.5.
    const std::vector<Case> cases = {
        {1080, 1920, {900.0f, 1200.0f}, {0.0f, 100.0f}, 7.22f, {3.15f, 2.397917f, -10.0f}},
        {1080, 1920, {900.0f, 1200.0f}, {0.0f, 0.0f}, 7.22f, {3.15f, 3.15f, -10.0f}},
        {1920, 1080, {900.0f, 300.0f}, {0.0f, 0.0f}, 6.87875f, {3.15f, 3.15f, -10.0f}},
        {1920,
         1080,
         {900.0f, 300.0f},
         {54.0f, 30.375f},
         6.87875f,
         {3.15f - 2.0f * 0.05f * 6.87875f * (1920.0f / 1080.0f), 3.15f - 2.0f * 0.05f * 6.87875f, -10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The screen is sized first, because the area measures the canvas as soon as it is made.
        // In the portrait cases the width decides: 3.15 * 1080 / 900 * 1920 / 1080 + 0.5 = 7.22,
        // while the height would ask for only 3.15 * 1920 / 1200 + 0.5 = 5.54.
        engine::Screen::SetSize(c.width, c.height);
        FieldArea& area = MakeFieldArea(c.field, c.at);
        GameCamera& camera = MakeCamera(0.3f);
        RunFrames(1);
        EXPECT_NEAR(camera.GetTargetSize(), c.size, 1e-4f);
        // ExtraFix is added to the real size only. The target size and the position offset are
        // worked out without it, so 0.3 leaves the expected position unchanged.
        EXPECT_NEAR(Size(camera), c.size + 0.3f, 1e-4f);
        ExpectNear(Position(camera), c.position);
        engine::DestroyImmediate(camera.gameObject());
        engine::DestroyImmediate(area.gameObject());
        // main is static and outlives this pass, so it is cleared before the next case makes its
        // own area.
        FieldArea::main = nullptr;
    }
}

TEST_F(CameraTest, RefitsWhenTheScreenChanges) {
    MakeFieldArea({900.0f, 1200.0f}, {0.0f, 100.0f});
    GameCamera& camera = MakeCamera();
    RunFrames(1);
    EXPECT_NEAR(Size(camera), 7.22f, 1e-4f);
    // 1920x1080: the canvas is 1080 x 607.5, the width limits: 3.15 * 1.2 * 1080 / 1920 + 0.5.
    engine::Screen::SetSize(1920, 1080);
    // Nothing asks for a refit here: the camera has to notice the new screen size during the
    // frame.
    RunFrames(1);
    EXPECT_NEAR(Size(camera), 2.62625f, 1e-4f);
    EXPECT_NEAR(FieldArea::screen_size.y, 607.5f, 1e-3f);
    ExpectNear(Position(camera), {3.15f, 3.15f - 2.0f * (100.0f / 607.5f) * 2.62625f, -10.0f});
}

TEST_F(CameraTest, SetPositionPutsTheCameraBelowTheBoard) {
    MakeFieldArea({900.0f, 1200.0f}, {0.0f, 100.0f});
    GameCamera& camera = MakeCamera(0.3f);
    RunFrames(1);
    camera.SetPosition(-5.0f, 5.0f);
    // The first argument is y, the second the size before ExtraFix: 5 + 0.3 = 5.3. x moves from
    // the fitted 3.15 to 4.
    ExpectNear(Position(camera), {4.0f, -5.0f, -10.0f});
    EXPECT_NEAR(Size(camera), 5.3f, 1e-5f);
}

TEST_F(CameraTest, ShowMovesAtMostFourteenUnitsPerRealSecondAndStopsOnTarget) {
    MakeFieldArea({900.0f, 1200.0f}, {0.0f, 100.0f});
    GameCamera& camera = MakeCamera(0.3f);
    RunFrames(1);
    camera.SetPosition(-5.0f, 5.0f);
    // With game time stopped, the movement can only advance on unscaled time.
    engine::Time::SetTimeScale(0.0f);
    camera.ShowField(20.0f);
    const engine::Vector3 target{3.15f, 2.397917f, -10.0f};
    ExpectNear(camera.targetPosition, target);
    EXPECT_NEAR(camera.targetSize, 7.22f, 1e-4f);
    // The size takes its final value inside the call, 7.22 + 0.3; only the position is animated.
    EXPECT_NEAR(Size(camera), 7.52f, 1e-4f); // at once
    EXPECT_TRUE(camera.animate);
    const engine::Vector3 start = Position(camera);
    const float total = glm::length(target - start);
    engine::Vector3 last = start;
    int frames = 0;
    // The cap of 600 frames, ten seconds, lets a movement that never ends fail the check below
    // instead of hanging the test.
    while (camera.animate && frames < 600) {
        RunFrames(1);
        ++frames;
        const engine::Vector3 now = Position(camera);
        EXPECT_LE(glm::length(now - last), 14.0f * kFrame + 1e-4f);
        EXPECT_LE(glm::length(now - start), total + 1e-4f); // never past the target
        last = now;
    }
    EXPECT_FALSE(camera.animate);
    // The last step has to land on the target itself, as summed steps would leave a rounding
    // error.
    EXPECT_EQ(Position(camera), camera.targetPosition); // exactly, not near
    // 7.45 units at 14 per second is 32 frames; the flag clears in the frame after arrival.
    EXPECT_NEAR(static_cast<float>(frames), total / (14.0f * kFrame) + 1.0f, 1.5f);
}

TEST_F(CameraTest, HideSlidesFiveUnitsLeftInAboutEightTenthsOfASecond) {
    MakeFieldArea({900.0f, 1200.0f}, {0.0f, 100.0f});
    GameCamera& camera = MakeCamera();
    Runner& runner = engine::GameObject::Create("Session").AddComponent<Runner>();
    RunFrames(1);
    const engine::Vector3 from = Position(camera);
    engine::Time::SetTimeScale(0.0f);
    runner.StartCoroutine(camera.HideFieldRoutine());
    EXPECT_TRUE(camera.animate);
    float lastX = from.x;
    const float started = engine::Time::unscaledTime();
    while (camera.animate && engine::Time::unscaledTime() - started < 5.0f) {
        RunFrames(1);
        // x may stand still but must not turn back, so an easing that overshoots to either side
        // fails here or at the final position.
        EXPECT_LE(Position(camera).x, lastX);
        lastX = Position(camera).x;
    }
    EXPECT_NEAR(engine::Time::unscaledTime() - started, 0.8f, 0.05f);
    ExpectNear(Position(camera), from + engine::Vector3{-5.0f, 0.0f, 0.0f});
}

TEST_F(CameraTest, MovementsRunOneAfterAnotherTowardTheirOwnTargets) {
    MakeFieldArea({900.0f, 1200.0f}, {0.0f, 0.0f});
    GameCamera& camera = MakeCamera();
    Runner& runner = engine::GameObject::Create("Session").AddComponent<Runner>();
    RunFrames(1);
    camera.SetPosition(-5.0f, 5.0f);
    camera.ShowField(20.0f);
    const engine::Vector3 first = camera.targetPosition;
    // Raising the active area by 2 cells lifts the fitted centre by 2 * 0.7 = 1.4. The field area
    // is anchored at zero, so no offset that depends on the size mixes in.
    session.active = {{0, 2}, {9, 9}};
    // The first movement is still pending: targetPosition changes at once, but that movement must
    // keep the target it was started with.
    camera.ShowField(20.0f);
    const engine::Vector3 second = camera.targetPosition;
    ASSERT_NEAR(second.y - first.y, 1.4f, 1e-4f);
    runner.StartCoroutine(camera.HideFieldRoutine());
    bool reachedFirst = false;
    for (int i = 0; i < 600 && camera.animate && !reachedFirst; ++i) {
        RunFrames(1);
        // This matches only if the camera rests exactly on the first target at the end of some
        // frame; passing by it on the way to the second would not do.
        reachedFirst = Position(camera) == first;
    }
    EXPECT_TRUE(reachedFirst);
    // The hide is queued behind the second movement, so the position, and not animate, tells when
    // the second one has arrived.
    for (int i = 0; i < 600 && Position(camera) != second; ++i)
        RunFrames(1);
    EXPECT_EQ(Position(camera), second);
    RunFor(2.0f); // the hide movement starts from where the second one ended
    EXPECT_FALSE(camera.animate);
    ExpectNear(Position(camera), second + engine::Vector3{-5.0f, 0.0f, 0.0f});
}

TEST_F(CameraTest, WithoutAFieldAreaRefitsNothingAndShowWaitsForOne) {
    GameCamera& camera = MakeCamera();
    // A position that no fit would give, so that a refit would show.
    camera.transform().SetPosition({1.0f, 2.0f, -10.0f});
    RunFrames(1);
    EXPECT_EQ(Position(camera), (engine::Vector3{1.0f, 2.0f, -10.0f}));
    camera.ShowField(20.0f);
    RunFrames(10);
    EXPECT_TRUE(camera.animate);
    EXPECT_EQ(Position(camera), (engine::Vector3{1.0f, 2.0f, -10.0f}));
    MakeFieldArea({900.0f, 1200.0f}, {0.0f, 100.0f});
    for (int i = 0; i < 600 && camera.animate; ++i)
        RunFrames(1);
    // The target is worked out once the area exists, not kept from the moment of the call.
    EXPECT_NEAR(camera.targetSize, 7.22f, 1e-4f);
    EXPECT_NEAR(Size(camera), 7.22f, 1e-4f);
    ExpectNear(Position(camera), {3.15f, 2.397917f, -10.0f});
}

TEST_F(CameraTest, WithoutASessionTheSizeIsZeroAndNothingRefits) {
    BoardSession::ClearCurrent(session);
    MakeFieldArea({900.0f, 1200.0f}, {0.0f, 100.0f});
    GameCamera& camera = MakeCamera();
    camera.transform().SetPosition({1.0f, 2.0f, -10.0f});
    RunFrames(1);
    // The area alone is not enough: the fit also needs the current session.
    EXPECT_EQ(camera.GetTargetSize(), 0.0f);
    EXPECT_EQ(Position(camera), (engine::Vector3{1.0f, 2.0f, -10.0f}));
}

TEST_F(CameraTest, HandlesReadNullOnceTheCameraIsGoneAndAHideEndsQuietly) {
    MakeFieldArea({900.0f, 1200.0f}, {0.0f, 100.0f});
    GameCamera& camera = MakeCamera();
    Runner& runner = engine::GameObject::Create("Session").AddComponent<Runner>();
    RunFrames(1);
    ASSERT_TRUE(GameCamera::main);
    ASSERT_TRUE(GameCamera::camera);
    const engine::RoutineHandle hide = runner.StartCoroutine(camera.HideFieldRoutine());
    RunFrames(5);
    // The routine runs on the runner, which lives on, so it must notice the loss of the camera and
    // end by itself. Seven frames are far short of the 0.8 seconds of a full hide, so it cannot
    // simply have finished.
    engine::Destroy(camera.gameObject());
    RunFrames(2);
    EXPECT_FALSE(GameCamera::main);
    EXPECT_FALSE(GameCamera::camera);
    EXPECT_FALSE(hide.IsRunning());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}
