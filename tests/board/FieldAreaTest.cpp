/*
 * Checks that a field area publishes its rectangle and the canvas size through static members, and
 * that enabling it again makes the main camera refit. The second test does so with no camera, a
 * live one and a destroyed one.
 */
#include "board/FieldArea.h"

#include "board/CameraFixture.h"

TEST_F(CameraTest, FieldAreaHidesItsImageAndMeasuresItself) {
    FieldArea& area = MakeFieldArea({900.0f, 1200.0f}, {0.0f, 100.0f});
    EXPECT_EQ(FieldArea::main.Get(), &area);
    EXPECT_EQ(FieldArea::position, (engine::Vector2{0.0f, 100.0f}));
    EXPECT_EQ(FieldArea::size, (engine::Vector2{900.0f, 1200.0f}));
    EXPECT_EQ(FieldArea::screen_size, (engine::Vector2{1080.0f, 1920.0f}));
    RunFrames(1);
    EXPECT_FALSE(area.GetComponent<engine::Image>()->enabled());
}

TEST_F(CameraTest, AFieldAreaEnabledLaterRefitsTheCameraAndNeedsNone) {
    FieldArea& area = MakeFieldArea({900.0f, 1200.0f}, {0.0f, 100.0f});
    area.SetEnabled(false);
    area.SetEnabled(true); // no field camera yet: nothing to refit
    GameCamera& camera = MakeCamera();
    RunFrames(1);
    // The camera sits below the centre at 3.15 by 2 * 100 / 1920 * 7.22 = 0.752083.
    EXPECT_NEAR(camera.transform().position().y, 2.397917f, 1e-4f);
    area.GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.0f, 0.0f});
    area.SetEnabled(false);
    area.SetEnabled(true);
    // No frame has run since, so enabling must refit at once.
    EXPECT_NEAR(camera.transform().position().y, 3.15f, 1e-4f);
    engine::DestroyImmediate(camera.gameObject());
    area.SetEnabled(false);
    area.SetEnabled(true); // the camera is gone: its handle reads null and is left alone
    EXPECT_FALSE(GameCamera::main);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}
